#pragma once
// The model's operations report failure with base::Result.
#include "base/Result.h"

namespace core {

using Result = base::Result;

}  // namespace core
