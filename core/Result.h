#pragma once
// The model's operations report failure with base::Result<> (Result); a value with base::Result<T>.
#include "base/Result.h"

namespace core {

using Result = base::Result<>;

}  // namespace core
