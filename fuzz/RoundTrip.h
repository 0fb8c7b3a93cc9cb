#pragma once
// The checks the model readers share: a refused input leaves the model as it was, and an
// accepted one saves and reads back to the same model.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FuzzDriver.h"
#include "ModelDump.h"
#include "core/Hullform.h"
#include "core/ModelText.h"

namespace fuzz {

// Seed inputs: each example hull opened and written by `write` to `file`; an example
// that cannot be opened or written gives no seed.
inline std::vector<std::string> ExampleSeeds(Scratch& dir, const std::string& file,
                                             const std::function<core::Result(core::Hullform&, const std::string&)>& write)
{
    std::vector<std::string> seeds;
    core::Hullform h(dir.File("seed.log"));
    for (const char* example : {"/examples/box-barge.hll", "/examples/wigley.hll"}) {
        core::Result made = h.OpenHullFile(std::string(KORVELO_SOURCE_DIR) + example);
        if (made) made = write(h, dir.File(file));
        if (!made) {
            std::fprintf(stderr, "no seed from %s: %s\n", example, made.Reason().c_str());
            continue;
        }
        seeds.push_back(ReadBytes(dir.File(file)));
    }
    return seeds;
}

// An appendage reader: `read` loads into `a`; `out` is the scratch appendage file.
inline Result CheckAppendageRead(core::Appendage& a, const std::function<core::Result(core::ReadReport*)>& read,
                                 const std::string& out)
{
    Result r;
    const std::string before = Dump(a, true);
    core::ReadReport report;
    if (const core::Result refused = read(&report); !refused) {
        if (Dump(a, true) != before)
            r.fault = "refused but changed: " + FirstDifference(before, Dump(a, true));
        else if (refused.Reason().empty())
            r.fault = "refused without a reason";
        return r;
    }
    r.outcome = Outcome::Accepted;
    if (!a.SaveAppFile(out)) {
        r.fault = "accepted but not saved";
        return r;
    }
    core::Appendage back;
    if (const core::Result again = back.ReadAppFile(out); !again) {
        r.fault = "saved but not loaded again: " + again.Reason();
        return r;
    }
    const std::string x = Dump(a, false), y = Dump(back, false);
    if (x != y) r.fault = "read back different: " + FirstDifference(x, y);
    return r;
}

// A hull reader: `read` loads into `h`; a refusal must leave an ERROR line in the log when
// `reasonInLog` is set. The hull is saved to `out` and opened again into a hull of its own.
inline Result CheckHullRead(core::Hullform& h, const std::function<core::Result()>& read, bool reasonInLog,
                            Scratch& dir, const std::string& out)
{
    Result r;
    const std::string before = Dump(h);
    const std::size_t lines = h.log.Lines().size();
    if (const core::Result result = read(); !result) {
        if (Dump(h) != before)
            r.fault = "refused but changed: " + FirstDifference(before, Dump(h));
        else if (result.Reason().empty())
            r.fault = "refused with no reason given";
        else if (reasonInLog && (h.log.Lines().size() == lines || h.log.Lines().back().rfind("ERROR: ", 0) != 0))
            r.fault = "refused without a reason";
        return r;
    }
    r.outcome = Outcome::Accepted;
    if (const core::Result saved = h.SaveHullFile(out); !saved) {
        r.fault = "accepted but not saved: " + saved.Reason();
        return r;
    }
    core::Hullform back(dir.File("back.log"));
    if (const core::Result opened = back.OpenHullFile(out); !opened) {
        r.fault = "saved but not opened again: " + opened.Reason();
        return r;
    }
    const std::string x = Dump(h), y = Dump(back);
    if (x != y) r.fault = "read back different: " + FirstDifference(x, y);
    return r;
}

}  // namespace fuzz
