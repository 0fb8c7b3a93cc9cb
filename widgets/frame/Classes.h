#pragma once
// The component classes of this folder that a form may hold, registered for reading.

namespace frame {

// Registers them (once); a stream names them by class.
void RegisterClasses();

}  // namespace frame
