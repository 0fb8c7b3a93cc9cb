// The plot's legend list scrolled and then made taller, shorter or wider, given another row
// height, font or horizontal extent, equals a fresh list of that geometry scrolled as far.
#include <gtest/gtest.h>

#include <memory>

#include "support/ListBoxResizeFamily.h"
#include "widgets/plot/LegendList.h"

namespace {

TEST(LegendListResize, ScrolledAndResizedEqualsAFreshListScrolledAsFar)
{
    platform::EnsurePlatform();
    auto owner = std::make_unique<platform::TComponent>(nullptr);
    resizeeq::ListBoxFamily<plot::TEGLegendList> f{owner.get(), false};
    resizeeq::Check(f, 51, resizeeq::Runs(30));
}

}  // namespace
