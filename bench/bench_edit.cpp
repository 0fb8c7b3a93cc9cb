// A character typed into a one-line edit that holds a long text, with the repaint it
// causes, beside the toolkit's own line edit doing the same.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "GuiBenchMain.h"
#include "base/IniFile.h"
#include "base/StringList.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "widgets/edit/EditList.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/frame/ExPanel.h"

namespace {

constexpr int kLength = 10000;

// Our edit on a shown form, the caret at the end of kLength characters.
struct OurEdit {
    OurEdit()
    {
        form = platform::Construct<platform::TForm>(platform::Application);
        form->SetBounds(0, 0, 320, 80);
        form->Show();
        edit = new platform::TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 300, 21);
        edit->SetText(Text());
        edit->SetFocus();
        platform::SendKey(edit, platform::VK_END);
    }
    ~OurEdit() { form->Free(); }
    static std::string Text()
    {
        std::string s;
        for (int i = 0; i < kLength; ++i) s.push_back(char('a' + (i * 7) % 26));
        return s;
    }
    platform::TForm* form = nullptr;
    platform::TEdit* edit = nullptr;
};

void BM_TypeInLongEdit(benchmark::State& state)
{
    OurEdit e;
    const long long measured = platform::EditCharactersMeasured();
    for (auto _ : state) {
        platform::SendChar(e.edit, 'x');
        auto b = platform::PaintToBitmap(e.edit);
        benchmark::DoNotOptimize(b.get());
        state.PauseTiming();
        platform::SendChar(e.edit, '\b');  // the length stays kLength
        state.ResumeTiming();
    }
    state.counters["length"] = double(e.edit->Text().size());
    // Characters laid out per typed character (and the backspace after it).
    state.counters["laidOut"] = double(platform::EditCharactersMeasured() - measured) / double(state.iterations());
}
BENCHMARK(BM_TypeInLongEdit)->Unit(benchmark::kMillisecond);

// The peer: the toolkit's line edit with the same text, typed into through a key event
// and rendered at the same size.
void BM_PeerTypeInLongEdit(benchmark::State& state)
{
    QLineEdit edit;
    edit.resize(300, 21);
    edit.setText(QString::fromStdString(OurEdit::Text()));
    edit.end(false);
    QImage target(300, 21, QImage::Format_RGB32);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&edit, &press);
        edit.render(&target);
        benchmark::ClobberMemory();
        state.PauseTiming();
        edit.backspace();
        state.ResumeTiming();
    }
    state.counters["length"] = double(edit.text().size());
}
BENCHMARK(BM_PeerTypeInLongEdit)->Unit(benchmark::kMillisecond);

std::string LongName(int length)
{
    std::string s;
    while (int(s.size()) < length) s += "Keel & Chine ";
    s.resize(std::size_t(length));
    return s;
}

// A long text set into the edit and shown, its caret at the end: the whole line is laid out.
void BM_SetLongText(benchmark::State& state)
{
    OurEdit e;
    const std::string text = LongName(int(state.range(0)));
    for (auto _ : state) {
        e.edit->SetText(text);
        platform::SendKey(e.edit, platform::VK_END);
        auto b = platform::PaintToBitmap(e.edit);
        benchmark::DoNotOptimize(b.get());
        state.PauseTiming();
        e.edit->SetText("");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetLongText)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The peer: the toolkit's line edit given the same text, its cursor at the end, rendered.
void BM_PeerSetLongText(benchmark::State& state)
{
    QLineEdit edit;
    edit.resize(300, 21);
    const QString text = QString::fromStdString(LongName(int(state.range(0))));
    QImage target(300, 21, QImage::Format_RGB32);
    for (auto _ : state) {
        edit.setText(text);
        edit.end(false);
        edit.render(&target);
        benchmark::ClobberMemory();
        state.PauseTiming();
        edit.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PeerSetLongText)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- stored counts

// A settings file whose section holds n history entries of the typed edit under LOOKUPCOUNT.
std::string HistoryFile(int n)
{
    const std::string path = "/tmp/korvelo-bench-history-" + std::to_string(n) + ".ini";
    std::ofstream f(path, std::ios::binary);
    f << "[Stored]\nLOOKUPCOUNT=" << n << "\n";
    for (int i = 1; i <= n; ++i) f << "LOOKUPDISPL" << i << "=entry " << i << "\nLOOKUPVAL" << i << "=" << i << "\n";
    return path;
}

// The typed edit's history of n entries read back: linear in n, as the floor (the file's
// section read whole) is.
void BM_StoredHistoryLoad(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string path = HistoryFile(n);
    auto* form = platform::Construct<platform::TForm>(platform::Application);
    for (auto _ : state) {
        auto* ed = new edit::TExEdit(form);
        ed->SetParent(form);
        ed->SetName("DraughtEdit");
        ed->Persistence.Key = path;
        ed->Persistence.Section = "Stored";
        ed->Lookup.Enabled = ed->Lookup.History = true;
        ed->Persistence.Enable = true;
        ed->LoadPersist();
        if (ed->Lookup.DisplayList->Count() != n) state.SkipWithError("the history did not load whole");
        ed->Persistence.Enable = false;
        delete ed;
    }
    form->Free();
}
BENCHMARK(BM_StoredHistoryLoad)->Arg(2000)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StoredHistoryFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string path = HistoryFile(n);
    for (auto _ : state) {
        base::TStringList lines;
        base::TIniFile(path).ReadSectionValues("Stored", lines);
        benchmark::DoNotOptimize(lines.Count());
    }
}
BENCHMARK(BM_StoredHistoryFloor)->Arg(2000)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The edit list box saved with MaxCount on and the largest Count: what it writes follows
// its n items.
void BM_StoredListSaveLargestCount(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string path = "/tmp/korvelo-bench-list-" + std::to_string(n) + ".ini";
    auto* form = platform::Construct<platform::TForm>(platform::Application);
    auto* list = new edit::TEditListBox(form);
    list->SetParent(form);
    list->BeginUpdate();
    for (int i = 0; i < n; ++i) list->Items().Add("item " + std::to_string(i));
    list->EndUpdate();
    list->Persist.Key = path;
    list->Persist.Section = "Stored";
    list->Persist.MaxCount = true;
    list->Persist.Count = INT_MAX;
    list->Persist.Enable = true;
    for (auto _ : state) {
        std::remove(path.c_str());
        list->SavePersist();
    }
    list->Persist.Enable = false;
    form->Free();
}
BENCHMARK(BM_StoredListSaveLargestCount)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Items added one by one to a shown edit list box outside BeginUpdate, each add bringing the
// bars up to date; beside the same adds inside BeginUpdate/EndUpdate as the floor.
void EditListAdds(benchmark::State& state, bool batched)
{
    const int n = int(state.range(0));
    auto* form = platform::Construct<platform::TForm>(platform::Application);
    form->SetBounds(0, 0, 300, 300);
    form->Show();
    auto* list = new edit::TEditListBox(form);
    list->SetParent(form);
    list->SetBounds(10, 10, 200, 200);
    for (auto _ : state) {
        list->Items().Clear();
        if (batched) list->BeginUpdate();
        for (int i = 0; i < n; ++i) list->Items().Add("item " + std::to_string(i) + std::string(std::size_t(i % 37), 'w'));
        if (batched) list->EndUpdate();
    }
    form->Free();
}
void BM_EditListAddOneByOne(benchmark::State& state) { EditListAdds(state, false); }
void BM_EditListAddInUpdate(benchmark::State& state) { EditListAdds(state, true); }
BENCHMARK(BM_EditListAddOneByOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditListAddInUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A panel collapsed and opened again with the largest CollapsSteps and no delay: as many
// steps as the height has pixels.
void BM_PanelCollapseLargestSteps(benchmark::State& state)
{
    auto* form = platform::Construct<platform::TForm>(platform::Application);
    auto* p = new frame::TExPanel(form);
    p->SetParent(form);
    p->SetBounds(0, 0, 200, int(state.range(0)));
    p->CollapsSteps = INT_MAX;
    p->CollapsDelay = 0;
    for (auto _ : state) {
        p->SetCollaps(true);
        p->SetCollaps(false);
    }
    form->Free();
}
BENCHMARK(BM_PanelCollapseLargestSteps)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [](const RecordingReporter& reporter) {
        for (const int n : {2000, 10000, 20000, 100000}) {
            const std::string arg = "/" + std::to_string(n);
            const double load = reporter.Time("BM_StoredHistoryLoad" + arg), floor = reporter.Time("BM_StoredHistoryFloor" + arg);
            if (load > 0 && floor > 0)
                std::printf("a history of %d entries: %.2f ms, its section read whole %.2f ms (ratio %.2f)\n", n, load,
                            floor, load / floor);
        }
        for (const int n : {10000, 100000}) {
            const std::string arg = "/" + std::to_string(n) + "/iterations:1";
            const double one = reporter.Time("BM_EditListAddOneByOne" + arg), batch = reporter.Time("BM_EditListAddInUpdate" + arg);
            if (one > 0 && batch > 0)
                std::printf("%d items added to the edit list box one by one: %.1f ms (%.2f us an item), in one "
                            "update %.1f ms (ratio %.2f)\n",
                            n, one, 1000 * one / n, batch, one / batch);
        }
        const double ours = reporter.Time("BM_TypeInLongEdit"), peer = reporter.Time("BM_PeerTypeInLongEdit");
        if (ours > 0 && peer > 0)
            std::printf("a typed character at %d characters: %.3f ms, the toolkit's line edit %.3f ms "
                        "(ratio %.2f, goal: 2.0 or less)\n",
                        kLength, ours, peer, ours / peer);
    });
}
