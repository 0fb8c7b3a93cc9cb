// The spin edits' value travels as the edit held it: the value of the spin type's kind is
// written where it writes the text back as it is, else the text itself; a read limits
// nothing; a date or time of another kind travels apart from the text; and writing what was
// read gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PublishedSpecimens.h"
#include "PublishedWalk.h"
#include "platform/TestRig.h"
#include "widgets/grid/GrdSpin.h"

using namespace pubtest;
using grid::TGrdSpinEdit;

namespace {

// A published setting set as a stream would set it (the spin type's setter leaves the text).
void SetPublished(TGrdSpinEdit& e, const std::string& name, std::int64_t v)
{
    // Looks the setting up by its published name and calls the ordinal setter recorded there,
    // instead of the edit's own public method.
    const TPropertyList list = platform::PublishedOf(e);
    const TPropInfo* p = list.Find(name);
    // The check also guards the call below against a null entry. A fatal assertion leaves only
    // this helper, so the case is marked failed while the calling test carries on.
    ASSERT_TRUE(p && p->SetOrd) << name;
    p->SetOrd(v);
}

bool Holds(const std::vector<std::string>& names, const std::string& n)
{
    return std::find(names.begin(), names.end(), n) != names.end();
}

// The two lists name only the settings a case cares about: a setting in neither list may be
// written or not without failing the name checks.
struct SpinCase {
    const char* what;
    const char* cls;
    std::function<void(TGrdSpinEdit&)> set;
    std::vector<std::string> written, notWritten;
};

}  // namespace

// Each specimen is set, written once, and checked for which setting names its bytes contain. Those
// bytes are then read into a new edit, which must match in text, in settings and in the bytes it
// writes itself.
TEST(SpinTravel, EachValueReadsBackAsTheEditHeldItAndWritesTheSameBytes)
{
    platform::EnsurePlatform();
    const std::vector<SpinCase> cases = {
        {"a float set on an integer spin", "TExMaskSpinEdit", [](TGrdSpinEdit& e) { e.SetFloatValue(1.25); },
         {"Text"}, {"Value", "FloatValue"}},
        {"a float set on an integer spin", "TGrdSpinEdit", [](TGrdSpinEdit& e) { e.SetFloatValue(1.25); },
         {"Text"}, {"Value", "FloatValue"}},
        {"an integer below a minimum set after it", "TGrdSpinEdit", [](TGrdSpinEdit& e) { e.MinValue = 3; },
         {"MinValue", "Value"}, {"Text"}},
        {"an integer typed above its maximum", "TGrdSpinEdit",
         [](TGrdSpinEdit& e) {
             // With a maximum of 10 the typed 50 is out of range, yet it is written as Value and
             // must come back as 50, not as 10.
             e.MaxValue = 10;
             e.SetText("50");
         },
         {"MaxValue", "Value"}, {"Text"}},
        {"a text that is no integer", "TGrdSpinEdit",
         [](TGrdSpinEdit& e) {
             // No integer would write "abc" back, so the text itself has to travel, and the
             // minimum of -4 must not replace it on reading.
             e.MinValue = -4;
             e.SetText("abc");
         },
         {"Text"}, {"Value"}},
        {"a date set on an integer spin", "TGrdSpinEdit", [](TGrdSpinEdit& e) { e.SetDateValue(1.25); },
         {"DateValue", "Text"}, {"Value"}},
        {"a time set on an integer spin", "TGrdSpinEdit", [](TGrdSpinEdit& e) { e.SetTimeValue(0.5); },
         {"TimeValue", "Text"}, {"Value"}},
        {"a float below a minimum set after it", "TGrdSpinEdit",
         [](TGrdSpinEdit& e) {
             // The type and precision come before the value, and the minimum of 2 after it, so the
             // edit is left holding 1.5 below its own limit. A read that applied the limit would
             // give 2.
             e.SetSpinType(grid::sptFloat);
             e.SetPrecision(2);
             e.SetFloatValue(1.5);
             e.MinFloatValue = 2;
         },
         {"Precision", "MinFloatValue", "FloatValue"}, {"Text"}},
        {"a float at its default value shown with its precision", "TGrdSpinEdit",
         [](TGrdSpinEdit& e) {
             // No value is set, so neither value nor text is written. The reader has to arrive at
             // the same shown text from the type and precision alone.
             e.SetSpinType(grid::sptFloat);
             e.SetPrecision(2);
         },
         {"Precision", "SpinType"}, {"Text", "FloatValue"}},
        {"a float typed with fewer decimals than its precision", "TGrdSpinEdit",
         [](TGrdSpinEdit& e) {
             // At a precision of 2 the value 1.5 would be written back as "1.50", which is not
             // what was typed, so Text is stored in place of FloatValue.
             e.SetSpinType(grid::sptFloat);
             e.SetPrecision(2);
             e.SetText("1.5");
         },
         {"Text"}, {"FloatValue"}},
        {"a date beyond its limits", "TGrdSpinEdit",
         [](TGrdSpinEdit& e) {
             // The date goes in before the limits. 40000 lies above the later maximum of 35000 and
             // must still be read back as 40000.
             e.SetSpinType(grid::sptDate);
             e.SetDateValue(40000);
             e.MinDateValue = 30000;
             e.MaxDateValue = 35000;
         },
         {"DateValue"}, {"Text"}},
        {"a spin type set as a stream sets it, the text left", "TGrdSpinEdit",
         [](TGrdSpinEdit& e) { SetPublished(e, "SpinType", grid::sptDate); }, {"SpinType", "Text"}, {"DateValue"}},
        {"a time under a mask", "TExMaskSpinEdit",
         [](TGrdSpinEdit& e) {
             // Only the mask is required by name here; whether the time came through is left to
             // the comparisons after the read.
             e.SetEditMask("!90:00:00;1;_");
             e.SetSpinType(grid::sptTime);
             e.SetText("07:08:09");
         },
         {"EditMask"}, {}},
    };
    for (const SpinCase& c : cases) {
        // The class is part of the trace because the same description is used for two different
        // classes.
        SCOPED_TRACE(std::string(c.cls) + ": " + c.what);
        std::unique_ptr<platform::TComponent> made = MakeSpecimen(c.cls, "");
        // The cast to a reference throws if the specimen is not a spin edit, while the pointer
        // above keeps ownership for the rest of the case.
        auto& e = dynamic_cast<TGrdSpinEdit&>(*made);
        c.set(e);
        // Kept for three uses: the name checks, the read, and the final comparison with what the
        // read edit writes.
        const std::string bytes = Write(e);
        const std::vector<std::string> names = WrittenNames(bytes);
        for (const std::string& n : c.written) EXPECT_TRUE(Holds(names, n)) << n << " not written";
        for (const std::string& n : c.notWritten) EXPECT_FALSE(Holds(names, n)) << n << " written";
        // The kind's value and the text are never both written.
        EXPECT_FALSE(Holds(names, "Text") && (Holds(names, "Value") || Holds(names, "FloatValue")));

        // The edit is the root of its own stream, with no form around it, so the component
        // returned is the edit and is owned here.
        platform::TMemoryStream m(bytes);
        std::unique_ptr<platform::TComponent> read(m.ReadComponent(nullptr));
        auto& back = dynamic_cast<TGrdSpinEdit&>(*read);
        EXPECT_EQ(back.Text(), e.Text());
        EXPECT_EQ(Join(Snapshot(back)), Join(Snapshot(e)));
        // Equal settings do not prove equal bytes. This also catches a read edit that writes its
        // text where the first wrote a value, or that stores a setting the first left out.
        EXPECT_EQ(Write(back), bytes);
    }
}
