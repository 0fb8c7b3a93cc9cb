// Every change of the hull's owner is whole or nothing when memory runs out: an allocator that
// fails at the k-th allocation of an operation, for each k until the operation succeeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Faults.h"
#include "Hulls.h"
#include "app/HullModel.h"
#include "support/TestSupport.h"

namespace faults {
thread_local long left = -1;

void* Allocate(std::size_t n)
{
    if (left >= 0 && left-- == 0) throw std::bad_alloc();
    for (;;) {
        if (void* p = std::malloc(n ? n : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
}  // namespace faults

// The binary's allocator: the system's, which a test can make fail.
void* operator new(std::size_t n) { return faults::Allocate(n); }
void* operator new[](std::size_t n) { return faults::Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return faults::Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using app::HullChange;

// A model operation's result without its value.
template <class R>
base::Result<> Plain(const R& r)
{
    if (r) return base::Result<>::Success();
    return r.Err();
}
// A selection, which cannot fail but by throwing.
base::Result<> Done(bool) { return base::Result<>::Success(); }
using app::THullModel;

// What a test sees of the model: the hull as saved, the flag and the selection.
struct Seen {
    std::string bytes;
    bool modified = false;
    unsigned appendage = 0, frame = 0, point = 0;
    app::Focus focus = app::Focus::Hull;
    std::vector<bool> marks;

    bool operator==(const Seen&) const = default;
};

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ModelFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.AddView([this](HullChange what) { told.push_back(what); });
        core::Appendage keel;
        keel.name = "Imported";
        keel.AddSection("Keel Frame", 2);
        ASSERT_TRUE(keel.SaveAppFile(appFile));
    }

    // The example wigley, its fifth frame current with its third point, frames marked.
    void Start()
    {
        ASSERT_TRUE(model.Open(std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll"));
        model.Select(app::Focus::Frame, core::AppendageIndex{0}, core::FrameIndex{5});
        model.SelectPoint(core::OffsetIndex{2});
        model.MarkFrames({true, false, true, false, false, false, true});
        told.clear();
    }

    Seen Now()
    {
        Seen s;
        EXPECT_TRUE(model.Hull().SaveHullFile(saved));
        s.bytes = Bytes(saved);
        s.modified = model.Modified();
        s.appendage = model.AppendageIndex().value;
        s.frame = model.FrameIndex().value;
        s.point = model.PointIndex().value;
        s.focus = model.Focus();
        for (unsigned j = 0; j < 40; ++j) s.marks.push_back(model.Marked(core::FrameIndex{j}));
        return s;
    }

    // Runs change with the k-th allocation failing, for k = 0, 1... until it succeeds: after
    // each failure everything is as it was and no view was told. A change alone gives the
    // failure, with the exception's text; one in a batch throws. Gives the failures seen.
    long EachFailure(const std::function<base::Result<>()>& change)
    {
        Start();
        const Seen before = Now();
        for (long k = 0;; ++k) {
            told.clear();
            told.reserve(64);  // the view's own record makes no allocation of the change's
            bool failed = false;
            std::optional<base::Result<>> given;
            faults::left = k;
            try {
                given.emplace(change());
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            faults::left = -1;
            if (given && !*given) {
                failed = true;
                EXPECT_EQ(given->Reason(), std::bad_alloc().what());
            }
            if (!failed) return k;
            SCOPED_TRACE(::testing::Message() << "allocation " << k << " failed");
            EXPECT_TRUE(told.empty());
            const Seen after = Now();
            EXPECT_TRUE(after.bytes == before.bytes) << "the hull saves otherwise";
            EXPECT_EQ(after.modified, before.modified);
            EXPECT_TRUE(after == before) << "the selection changed";
            if (HasFailure()) return k;
            // The model goes on: the next change is told at once, and the selection is put back.
            model.Select(app::Focus::Hull, core::AppendageIndex{0}, core::FrameIndex{3});
            EXPECT_EQ(told.size(), 1u);
            model.Select(app::Focus::Frame, core::AppendageIndex{0}, core::FrameIndex{5});
            model.SelectPoint(core::OffsetIndex{2});
        }
    }

    // The scratch folder in memory where there is one: each failure saves the hull, and a
    // save on disk waits for it.
    testsupport::ScopedEnv memory{"TMPDIR", std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::getenv("TMPDIR")};
    testsupport::TempDir dir{"korvelo-faults"};
    const std::string saved = dir.file("saved.hll");
    const std::string appFile = dir.file("keel.app");
    THullModel model{""};
    std::vector<HullChange> told;
};

TEST_F(ModelFaultTest, EveryOperationIsWholeOrNothingWhenAnAllocationFails)
{
    const core::AppendageIndex a{0};
    const core::FrameIndex f{5};
    core::Section frame = hulls::NewFrame(99, 50);
    frame.AddOffset(1, 1);
    const struct {
        const char* what;
        std::function<base::Result<>()> change;
    } cases[] = {
        {"SetHullName", [&] { return Plain(model.SetHullName("A hull name long enough to be allocated")); }},
        {"SetHullValue", [&] { return Plain(model.SetHullValue(&core::Hullform::waterDensity, 1.5)); }},
        {"SetAppendageName", [&] { return Plain(model.SetAppendageName(a, "An appendage name long enough to be allocated")); }},
        {"SetAppendageColour", [&] { return Plain(model.SetAppendageColour(a, 0xFF)); }},
        {"SetAppendageActive", [&] { return Plain(model.SetAppendageActive(a, false)); }},
        {"SetFrameName", [&] { return Plain(model.SetFrameName(a, f, "A frame name long enough to be allocated")); }},
        {"EditFrame", [&] { return Plain(model.EditFrame(a, f, [](core::SectionShape& s) { return s.AddOffset(7, 7); })); }},
        {"MoveFrameToY", [&] { return Plain(model.MoveFrameToY(a, f, 31.5)); }},
        {"MoveFrameToY, a marked frame", [&] { return Plain(model.MoveFrameToY(a, core::FrameIndex{2}, 39.5)); }},
        {"AppendFrame", [&] { return Plain(model.AppendFrame(a, frame)); }},
        {"DeleteFrame", [&] { return Plain(model.DeleteFrame(a, f)); }},
        {"AddAppendage", [&] { return Plain(model.AddAppendage("Rudder")); }},
        {"DeleteAppendage", [&] { return Plain(model.DeleteAppendage(a)); }},
        {"ImportAppendage", [&] { return Plain(model.ImportAppendage(appFile)); }},
        {"Reshape, move", [&] { return Plain(model.Reshape([](core::Hullform& h) { return h.Move(1, 2, 3); })); }},
        {"Reshape, scale", [&] { return Plain(model.Reshape([](core::Hullform& h) { return h.Scale(2, 1, 1); })); }},
        {"Select", [&] { return Done(model.Select(app::Focus::Appendage, a, core::FrameIndex{3})); }},
        {"MarkFrames", [&] { return Done(model.MarkFrames({false, true, true})); }},
        {"New", [&] { return Plain(model.New()); }},
        {"Open", [&] { return Plain(model.Open(std::string(KORVELO_SOURCE_DIR) + "/examples/box-barge.hll")); }},
        {"Replace",
         [&] {
             core::Hullform barge("");
             hulls::MakeBoxBarge(barge);
             faults::left = -1;  // the hull read aside is the caller's
             return model.Replace(std::move(barge));
         }},
        {"Batch of three edits",
         [&] {
             return model.AsOne([&] {
                 (void)model.SetHullValue(&core::Hullform::waterDensity, 1.5);
                 (void)model.SetFrameName(a, f, "A frame name long enough to be allocated");
                 (void)model.DeleteFrame(a, core::FrameIndex{1});
                 return base::Result<>::Success();
             });
         }},
        {"Batch of every kind of change",
         [&] {
             return model.AsOne([&] {
             (void)model.SetHullName("A hull name long enough to be allocated");
             model.MarkFrames({false, true});
             (void)model.AddAppendage("Rudder");
             model.Select(core::AppendageIndex{1}, core::FrameIndex{0});
             (void)model.EditFrame(a, f, [](core::SectionShape& s) { return s.AddOffset(7, 7); });
             (void)model.MoveFrameToY(a, core::FrameIndex{2}, 39.5);
             (void)model.ImportAppendage(appFile);
             (void)model.Reshape([](core::Hullform& h) { return h.Move(1, 2, 3); });
             (void)model.New();
             (void)model.Open(std::string(KORVELO_SOURCE_DIR) + "/examples/box-barge.hll");
             return base::Result<>::Success();
             });
         }},
    };
    long failures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const long k = EachFailure(c.change);
        // The operation did its change once no allocation failed.
        EXPECT_FALSE(told.empty());
        failures += k;
        if (HasFailure()) return;
    }
    EXPECT_GT(failures, 300);
}

}  // namespace
