// Every component class of the widget folders registered before the first test, as the
// program's start registers them: a stream may name a class no test made yet.
#include <gtest/gtest.h>

#include "widgets/edit/Classes.h"
#include "widgets/frame/Classes.h"
#include "widgets/grid/Classes.h"
#include "widgets/memo/Classes.h"

namespace {

const bool kRegistered = [] {
    edit::RegisterClasses();
    grid::RegisterClasses();
    frame::RegisterClasses();
    memo::RegisterClasses();
    return true;
}();

}  // namespace
