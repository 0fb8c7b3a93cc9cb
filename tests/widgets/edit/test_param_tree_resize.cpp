// The parameter tree scrolled and then made taller, shorter or wider, given another row
// height, font or nodes expanded, equals a fresh tree of that geometry scrolled as far.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/Forms.h"
#include "support/TreeResizeFamily.h"
#include "widgets/edit/ParamTree.h"

using namespace platform;

namespace {

TEST(ParamTreeResize, ScrolledAndResizedEqualsAFreshTreeScrolledAsFar)
{
    EnsurePlatform();
    std::unique_ptr<TForm> form(Construct<TForm>(Application));
    form->SetBounds(0, 0, 500, 800);
    resizeeq::TreeFamily<edit::TParamTree> f{form.get(), form.get(), [](int i) {
                                                 return "Item " + std::to_string(i) + " <a href=\"p" + std::to_string(i) +
                                                        "\" class=\"EDIT\">" + std::to_string(i * 7) + "</a> m";
                                             }};
    resizeeq::Check(f, 41, resizeeq::Runs(30));
}

}  // namespace
