#pragma once
// The component classes of this folder that a form may hold, registered for reading.

namespace html {

// Registers them (once); a stream names them by class.
void RegisterClasses();

}  // namespace html
