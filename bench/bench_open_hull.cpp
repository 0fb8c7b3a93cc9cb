// Opening a hull of 25,000, 50,000, 100,000 and 200,000 frames in the real main window,
// beside its floor: the same file read alone; and importing a GF file of as many frames in
// descending Y, and one at the reader's offset cap, in the window and alone. Each should grow with the frames as the
// reading does (twice the frames, about twice the time), not with their square. And the hull tree rebuilt with a hull
// name of 1 MB and of 100 MB, which should cost the same.
// Beside them, the files of costly sizes: hulls of many one-frame appendages and a GF file at the cap with
// Expand All, files of empty frames at and over the cap, huge frame and hull names, and one frame of two
// million points with the Offsets page; each in the window beside the reader alone, its floor, time and
// memory. A file of empty frames at the offset cap is set beside a file of one frame of points at the cap:
// the window's time and memory for the one over the other should be 1 or less.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "BenchHull.h"
#include "GuiBenchMain.h"
#include "ResidentMemory.h"
#include "app/AppForms.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "core/Hullform.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "widgets/frame/ExPageControl.h"

namespace {

const std::filesystem::path kDir = std::filesystem::temp_directory_path() / "korvelo-bench-open";

// The hull file of `frames` frames of eight offsets, written once.
core::Result HullFile(int frames, std::string& path)
{
    std::filesystem::create_directories(kDir);
    path = (kDir / ("hull-" + std::to_string(frames) + ".hll")).string();
    if (std::filesystem::exists(path)) return core::Result::Success();
    return MakeHull(frames, 8)->SaveHullFile(path);
}

// A GF file of one shape of `frames` frames of three points in descending Y, written once.
std::string GfDescending(int frames)
{
    std::filesystem::create_directories(kDir);
    const std::string path = (kDir / ("down-" + std::to_string(frames) + ".gf")).string();
    if (std::filesystem::exists(path)) return path;
    std::string text = "Down\n* D " + std::to_string(frames) + "\n";
    for (int k = frames; k > 0; --k) {
        const std::string y = std::to_string(k);
        text += y + ",3\n0,0\n1,0\n0,2\n";
    }
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

// A GF file at the reader's offset cap in a few kilobytes: one shape of `frames` frames,
// each of `points` points (mirrored: about 2 x points offsets), named 255 times.
std::string GfAtCap(int frames, int points)
{
    std::filesystem::create_directories(kDir);
    const std::string path =
        (kDir / ("cap-" + std::to_string(frames) + "x" + std::to_string(points) + ".gf")).string();
    if (std::filesystem::exists(path)) return path;
    std::string text = "Cap\n* A " + std::to_string(frames) + "\n";
    for (int f = 0; f < frames; ++f) {
        text += std::to_string(f) + "," + std::to_string(points) + "\n";
        for (int k = 0; k < points; ++k) text += std::to_string(1 + k % 7) + "," + std::to_string(k) + "\n";
    }
    for (int k = 1; k < 255; ++k) text += "* A\n";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

void BM_ImportGfReadOnly(benchmark::State& state)
{
    const std::string path = state.range(1) > 0 ? GfAtCap(int(state.range(0)), int(state.range(1)))
                                                : GfDescending(int(state.range(0)));
    for (auto _ : state) {
        core::Hullform hull(std::string{});
        hull.Clear();
        if (const core::Result read = hull.ImportGfFile(path, true); !read) {
            state.SkipWithError(("the file was not read: " + read.Reason()).c_str());
            break;
        }
    }
    state.counters["frames"] = double(state.range(0));
}

// The import command of the main window, its dialog answered with the file and its filter.
bool IsHullFile(const std::string& path) { return path.size() > 4 && path.substr(path.size() - 4) == ".hll"; }
bool IsDfh(const std::string& path) { return path.size() > 4 && path.substr(path.size() - 4) == ".dfh"; }

// The main window, shown, whose import dialog answers with `path` and the filter its
// extension asks for; a hull an import leaves is not saved before the next.
class ImportingWindow {
public:
    explicit ImportingWindow(const std::string& path)
    {
        app::SetSettingsFileOverride((kDir / "Korvelo.INI").string());
        app::CreateAppForms();
        main = app::MainForm;
        main->Show();
        platform::Application->ProcessMessages();
        oldDialog_ = platform::SetDialogHook([path](platform::TCommonDialog& d) {
            auto& od = dynamic_cast<platform::TOpenDialog&>(d);
            od.FileName = path;
            od.FilterIndex = IsDfh(path) ? 2 : 1;
            return true;
        });
        oldBox_ = platform::SetMessageBoxHook([](const platform::TMessageBoxRequest&) { return int(platform::mrNo); });
    }
    ~ImportingWindow()
    {
        platform::SetMessageBoxHook(oldBox_);
        platform::SetDialogHook(oldDialog_);
        main->Close();
        app::FreeAppForms();
        app::SetSettingsFileOverride("");
    }
    app::TMainForm* main = nullptr;

private:
    platform::TDialogHook oldDialog_;
    platform::TMessageBoxHook oldBox_;
};

// The import command of the main window, its dialog answered with the file and its filter.
void BM_ImportGfInWindow(benchmark::State& state)
{
    const bool atCap = state.range(1) > 0;
    const std::string path =
        atCap ? GfAtCap(int(state.range(0)), int(state.range(1))) : GfDescending(int(state.range(0)));
    const std::size_t frames = std::size_t(state.range(0));
    const std::size_t shapes = atCap ? 255 : 1;
    const ImportingWindow window(path);
    app::TMainForm* main = window.main;
    for (auto _ : state) {
        main->GFFile1Click(main->GFFile1);
        platform::Application->ProcessMessages();
        if (main->Model().Hull().Appendages().size() != shapes || main->Model().Hull().Appendages()[0].Frames().size() != frames)
            state.SkipWithError("the file was not read");
    }
    state.counters["frames"] = double(state.range(0));
}

void BM_OpenHullReadOnly(benchmark::State& state)
{
    std::string path;
    if (const core::Result written = HullFile(int(state.range(0)), path); !written)
        return state.SkipWithError(("the hull file was not written: " + written.Reason()).c_str());
    for (auto _ : state) {
        core::Hullform hull(std::string{});
        if (const core::Result opened = hull.OpenHullFile(path); !opened) {
            state.SkipWithError(("the hull did not open: " + opened.Reason()).c_str());
            break;
        }
    }
    state.counters["frames"] = double(state.range(0));
}

void BM_OpenHullInWindow(benchmark::State& state)
{
    std::string path;
    if (const core::Result written = HullFile(int(state.range(0)), path); !written)
        return state.SkipWithError(("the hull file was not written: " + written.Reason()).c_str());
    app::SetSettingsFileOverride((kDir / "Korvelo.INI").string());
    app::CreateAppForms();
    app::TMainForm* main = app::MainForm;
    main->Show();
    platform::Application->ProcessMessages();
    for (auto _ : state) {
        if (!main->OpenHull(path)) state.SkipWithError("the hull did not open");
        platform::Application->ProcessMessages();
    }
    state.counters["frames"] = double(state.range(0));
    main->Close();
    app::FreeAppForms();
    app::SetSettingsFileOverride("");
}

// The hull tree rebuilt in the window with a hull name of state.range(0) MB.
void BM_TreeRebuildWithAHugeHullName(benchmark::State& state)
{
    app::SetSettingsFileOverride((kDir / "Korvelo.INI").string());
    app::CreateAppForms();
    app::TMainForm* main = app::MainForm;
    main->Show();
    platform::Application->ProcessMessages();
    std::string name;
    const std::size_t size = std::size_t(state.range(0)) << 20;
    name.reserve(size);
    while (name.size() < size) name += "Keel & Chine <1> ";
    (void)main->Model().SetHullName(name);
    for (auto _ : state) {
        main->BuildHullTree();
        platform::Application->ProcessMessages();
    }
    (void)main->Model().SetHullName("");
    main->Close();
    app::FreeAppForms();
    app::SetSettingsFileOverride("");
}
// ---- the files of costly sizes, each in the window beside the reader alone

// A file written once into the bench folder.
std::string Written(const std::string& name, const std::function<std::string()>& text)
{
    std::filesystem::create_directories(kDir);
    const std::string path = (kDir / name).string();
    if (std::filesystem::exists(path)) return path;
    const std::string t = text();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(t.data(), 1, t.size(), f);
        std::fclose(f);
    }
    return path;
}

// A hull file of `count` appendages of one frame of three offsets, the first frame and the
// hull named with `nameBytes` characters.
std::string ManyAppendages(int count, std::size_t nameBytes = 4)
{
    return Written("many-" + std::to_string(count) + "-" + std::to_string(nameBytes) + ".hll", [=] {
        std::string name = "Keel";
        while (name.size() < nameBytes) name += " Chine";
        std::string text = "<HULL>\r\n<HULL_NAME>\r\n" + name + "\r\n</HULL_NAME>\r\n";
        for (int i = 0; i < count; ++i)
            text += "<APPENDAGE>\r\n<APPENDAGE_NAME>\r\nA" + std::to_string(i) +
                    "\r\n</APPENDAGE_NAME>\r\n<SECTION>\r\n<SECTION_NAME>\r\n" + (i == 0 ? name : "F") +
                    "\r\n</SECTION_NAME>\r\n<YCOORD> 1 </YCOORD>\r\n<OFFSET_COUNT> 3 </OFFSET_COUNT>\r\n<OFFSETS>\r\n"
                    "0 0\r\n1 0\r\n0 1\r\n</OFFSETS>\r\n</SECTION>\r\n</APPENDAGE>\r\n";
        return text + "</HULL>\r\n";
    });
}

// A GF file of one shape of `frames` frames without points (each made up to three).
std::string GfEmptyFrames(int frames)
{
    return Written("empty-" + std::to_string(frames) + ".gf", [=] {
        std::string text = "Empty\n* E " + std::to_string(frames) + "\n";
        for (int k = 1; k <= frames; ++k) text += std::to_string(k) + ",0\n";
        return text;
    });
}

// A DFH file of `frames` frames without points.
std::string DfhEmptyFrames(int frames)
{
    return Written("empty-" + std::to_string(frames) + ".dfh", [=] {
        std::string text = "Empty\n" + std::to_string(frames) + ",0\n";
        for (int k = 1; k <= frames; ++k) text += std::to_string(k) + ",0\n";
        return text;
    });
}

// A GF file of one shape of one frame of `points` points.
std::string GfOneFrame(int points)
{
    return Written("one-frame-" + std::to_string(points) + ".gf", [=] {
        std::string text = "One\n* O 1\n1," + std::to_string(points) + "\n";
        for (int k = 0; k < points; ++k) text += std::to_string(1 + k % 7) + "," + std::to_string(k) + "\n";
        return text;
    });
}

// A DFH file of one frame of `points` points.
std::string DfhOneFrame(int points)
{
    return Written("one-frame-" + std::to_string(points) + ".dfh", [=] {
        std::string text = "One\n1,0\n1," + std::to_string(points) + "\n";
        for (int k = 0; k < points; ++k) text += std::to_string(1 + k % 7) + "," + std::to_string(k) + "\n";
        return text;
    });
}

// Resident memory of this process in MB once the allocator has given back what it can.
double ResidentMB()
{
    malloc_trim(0);
    return double(ResidentKB()) / 1024;
}
// What each file of kIssueFiles holds in memory: read alone and in the window, MB.
std::map<std::size_t, double> gReadMB, gWindowMB;

enum class Then { Nothing, ExpandAll, FramesPage, OffsetsPage };

struct IssueFile {
    const char* what;
    std::function<std::string()> path;
    Then then;
};

// The files at the offset cap: frames without points (each charged what a frame costs the
// window) and one frame of points, the most a file may give; opened and with Expand All.
// An empty GF frame reads as three points, five once mirrored, and its charge of 22; an empty
// DFH frame as its charge alone; a frame of n points as 2n - 1 offsets and its charge.
const IssueFile kIssueFiles[] = {
    {"hull of 1,000 one-frame appendages, Expand All", [] { return ManyAppendages(1000); }, Then::ExpandAll},
    {"hull of 2,000 one-frame appendages, Expand All", [] { return ManyAppendages(2000); }, Then::ExpandAll},
    {"hull of 4,000 one-frame appendages, Expand All", [] { return ManyAppendages(4000); }, Then::ExpandAll},
    {"hull of 10,000 one-frame appendages, Expand All", [] { return ManyAppendages(10000); }, Then::ExpandAll},
    {"GF at the offset cap (255 x 587 x 3), Expand All", [] { return GfAtCap(587, 3); }, Then::ExpandAll},
    {"GF of 155,344 empty frames (at the cap)", [] { return GfEmptyFrames(155344); }, Then::Nothing},
    {"GF of 155,344 empty frames (at the cap), Expand All", [] { return GfEmptyFrames(155344); }, Then::ExpandAll},
    {"GF of 400,000 empty frames (refused)", [] { return GfEmptyFrames(400000); }, Then::Nothing},
    {"GF of one frame of 2,097,141 points (at the cap)", [] { return GfOneFrame(2097141); }, Then::Nothing},
    {"GF of one frame of 2,097,141 points (at the cap), Expand All", [] { return GfOneFrame(2097141); },
     Then::ExpandAll},
    {"DFH of 190,650 empty frames (at the cap)", [] { return DfhEmptyFrames(190650); }, Then::Nothing},
    {"DFH of 190,650 empty frames (at the cap), Expand All", [] { return DfhEmptyFrames(190650); }, Then::ExpandAll},
    {"DFH of 4,000,000 empty frames (refused)", [] { return DfhEmptyFrames(4000000); }, Then::Nothing},
    {"DFH of one frame of 2,097,141 points (at the cap)", [] { return DfhOneFrame(2097141); }, Then::Nothing},
    {"DFH of one frame of 2,097,141 points (at the cap), Expand All", [] { return DfhOneFrame(2097141); },
     Then::ExpandAll},
    {"frame name of 1 MB, Frames page", [] { return ManyAppendages(1, 1 << 20); }, Then::FramesPage},
    {"frame name of 5 MB, Frames page", [] { return ManyAppendages(1, 5 << 20); }, Then::FramesPage},
    {"frame name of 20 MB, Frames page", [] { return ManyAppendages(1, 20 << 20); }, Then::FramesPage},
    {"hull name of 105 MB, its open logged", [] { return ManyAppendages(1, 105 << 20); }, Then::Nothing},
    {"GF of one frame of 2,000,000 points, Offsets page", [] { return GfOneFrame(2000000); }, Then::OffsetsPage},
};
// Rows of kIssueFiles compared in the summary: empty frames at a cap against one frame of
// points at the same cap, opened alike.
struct CapPair {
    std::size_t empty, points;
};
const CapPair kCapPairs[] = {{5, 8}, {6, 9}, {10, 13}, {11, 14}};


void BM_IssueFileReadOnly(benchmark::State& state)
{
    const std::size_t file = std::size_t(state.range(0));
    const std::string path = kIssueFiles[file].path();
    bool first = true;
    for (auto _ : state) {
        const double before = first ? ResidentMB() : 0;
        core::Hullform hull(std::string{});
        hull.Clear();
        const core::Result read =
            IsHullFile(path) ? hull.OpenHullFile(path)
            : IsDfh(path)    ? hull.ImportDfhFile(path)
                             : hull.ImportGfFile(path, true);
        benchmark::DoNotOptimize(read);
        if (first) gReadMB[file] = ResidentMB() - before;
        first = false;
    }
}

void BM_IssueFileInWindow(benchmark::State& state)
{
    const IssueFile& file = kIssueFiles[state.range(0)];
    const std::string path = file.path();
    const ImportingWindow window(path);
    app::TMainForm* main = window.main;
    bool first = true;
    for (auto _ : state) {
        const double before = first ? ResidentMB() : 0;
        if (IsHullFile(path)) main->OpenHull(path);
        else main->GFFile1Click(main->GFFile1);
        platform::Application->ProcessMessages();
        switch (file.then) {
        case Then::Nothing: break;
        case Then::ExpandAll: main->ExpandAll1Click(main->ExpandAll1); break;
        case Then::FramesPage:
        case Then::OffsetsPage:
            main->ModelInspector->SetActivePageIndex(file.then == Then::FramesPage ? 1 : 2);
            main->ModelInspectorChange(main->ModelInspector);
            break;
        }
        platform::Application->ProcessMessages();
        // What the window holds of the file, once it has shown it.
        if (first) gWindowMB[std::size_t(state.range(0))] = ResidentMB() - before;
        first = false;
        // Back to the tree's page after the pages that left it (Expand All stays on it).
        if (file.then == Then::FramesPage || file.then == Then::OffsetsPage) {
            main->ModelInspector->SetActivePageIndex(0);
            main->ModelInspectorChange(main->ModelInspector);
        }
    }
}
BENCHMARK(BM_IssueFileReadOnly)->DenseRange(0, int(std::size(kIssueFiles)) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssueFileInWindow)
    ->DenseRange(0, int(std::size(kIssueFiles)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_TreeRebuildWithAHugeHullName)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_OpenHullReadOnly)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenHullInWindow)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// {frames, 0}: a shape of that many frames in descending Y; {frames, points}: a GF file at
// the offset cap, one shape of frames x points named 255 times.
const std::vector<std::vector<std::int64_t>> kFrames = {{25000, 50000, 100000, 200000}, {0}};
const std::vector<std::vector<std::int64_t>> kAtCap = {{1}, {8192}};
const std::vector<std::vector<std::int64_t>> kAtCapFrames = {{587}, {3}};
BENCHMARK(BM_ImportGfReadOnly)->ArgsProduct(kFrames)->ArgsProduct(kAtCap)->ArgsProduct(kAtCapFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportGfInWindow)
    ->ArgsProduct(kFrames)
    ->ArgsProduct(kAtCap)
    ->ArgsProduct(kAtCapFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const int rc = RunGuiBenchmarks(argc, argv, [](const RecordingReporter& reporter) {
        const char* const kinds[][4] = {{"hull file", "BM_OpenHullReadOnly/", "BM_OpenHullInWindow/", ""},
                                        {"GF import", "BM_ImportGfReadOnly/", "BM_ImportGfInWindow/", "/0"}};
        auto line = [&](const std::string& what, const std::string& alone, const std::string& window) {
            const double read = reporter.RealTime(alone), open = reporter.RealTime(window + "/real_time");
            if (read > 0 && open > 0)
                std::printf("%s: in the window %.1f ms, read alone %.1f ms (%.1f x)", what.c_str(), open, read,
                            open / read);
            return read > 0 && open > 0 ? open : 0.0;
        };
        for (const auto& kind : kinds) {
            double previous = 0;
            for (const char* n : {"25000", "50000", "100000", "200000"}) {
                const std::string arg = n + std::string(kind[3]);
                const double open = line(std::string(kind[0]) + ", " + n + " frames", kind[1] + arg, kind[2] + arg);
                // Linear growth doubles the time with the frames.
                if (open > 0 && previous > 0) std::printf(", %.2f x the time of half the frames", open / previous);
                if (open > 0) std::printf("\n");
                previous = open;
            }
        }
        for (std::size_t k = 0; k < std::size(kIssueFiles); ++k) {
            const std::string n = std::to_string(k);
            if (line(kIssueFiles[k].what, "BM_IssueFileReadOnly/" + n, "BM_IssueFileInWindow/" + n) > 0) {
                if (gWindowMB.count(k))
                    std::printf("; memory in the window %.1f MB, read alone %.1f MB", gWindowMB[k], gReadMB[k]);
                std::printf("\n");
            }
        }
        // A file of empty frames at the cap should cost the window no more than a file of
        // offsets at the cap: both ratios 1 or less.
        for (const CapPair& p : kCapPairs) {
            const double te = reporter.RealTime("BM_IssueFileInWindow/" + std::to_string(p.empty) + "/real_time");
            const double tp = reporter.RealTime("BM_IssueFileInWindow/" + std::to_string(p.points) + "/real_time");
            if (te > 0 && tp > 0 && gWindowMB.count(p.empty) && gWindowMB.count(p.points))
                std::printf("%s against %s: window time %.2f x, memory %.2f x\n", kIssueFiles[p.empty].what,
                            kIssueFiles[p.points].what, te / tp,
                            gWindowMB[p.empty] / std::max(1.0, gWindowMB[p.points]));
        }
        for (const char* cap : {"1/8192", "587/3"}) {
            const std::string what = std::string("GF at the offset cap, 255 x ") + cap + " frames x points";
            if (line(what, std::string("BM_ImportGfReadOnly/") + cap, std::string("BM_ImportGfInWindow/") + cap) > 0)
                std::printf("\n");
        }
    });
    std::error_code ec;
    std::filesystem::remove_all(kDir, ec);
    return rc;
}
