#pragma once
// The real program's windows, started in a scratch folder of their own with the message
// boxes and file dialogs answered by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppForms.h"
#include "app/HullTreeText.h"
#include "app/MainForm.h"
#include "app/OffsetsTable.h"
#include "app/PrefForm.h"
#include "app/Settings.h"
#include "platform/TestRig.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/frame/ExPageControl.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "support/TestSupport.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/html/HtmlText.h"
#include "widgets/plot/PlotGraph.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsurePlatform();
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        app::SetSettingsFileOverride(SettingsFile());
        platform::SetMessageBoxHook([this](const platform::TMessageBoxRequest& r) {
            // Both or neither: a box that could not be noted is shown again.
            boxes.push_back(r.Text);
            try {
                captions.push_back(r.Caption);
            } catch (...) {
                boxes.pop_back();
                throw;
            }
            if (boxAnswers.empty()) return int(platform::mrOk);
            const int a = boxAnswers.front();
            boxAnswers.pop_front();
            return a;
        });
        platform::SetDialogHook([this](platform::TCommonDialog& d) {
            dialogs.push_back(d.Title);
            if (dialogAnswers.empty()) return false;
            auto answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            return answer(d);
        });
        Start();
    }
    void TearDown() override
    {
        Stop();
        platform::SetMessageBoxHook({});
        platform::SetDialogHook({});
        app::SetSettingsFileOverride("");
        app::SetHelpFolderOverride("");
        std::filesystem::current_path(oldDir_);
    }
    // Starts the program: its windows are created and the main window is shown.
    void Start()
    {
        app::CreateAppForms();
        main = app::MainForm;
        main->Show();
        platform::Application->ProcessMessages();
        AwaitView3D();
    }
    // Runs the loop until the 3D view's context has been made: the window has been painted
    // and the queue has emptied (at most a few seconds).
    void AwaitView3D()
    {
        platform::RestartLoop();
        bool over = false;
        platform::TTimer timer(nullptr);
        timer.SetInterval(10000);
        timer.SetOnTimer([&](platform::TObject*) { over = true; });
        while (!over && !main->ContextTried3D()) platform::Application->HandleMessage();
    }
    // Ends it as the user does, closing the main window, then frees the windows.
    void Stop()
    {
        if (app::MainForm) {
            if (app::MainForm->Visible()) app::MainForm->Close();
            app::FreeAppForms();
        }
        main = nullptr;
    }
    // The main window's hull and selection, read through its model.
    const core::Hullform& Hull() const { return main->Model().Hull(); }
    app::THullModel& Model() { return main->Model(); }
    // A change of the hull's elements made as a command makes it, through the model: the
    // views are told, the hull is modified.
    template <class Edit>
    decltype(auto) EditHull(Edit&& edit)
    {
        return main->Model().Reshape(std::forward<Edit>(edit));
    }
    // The hull make builds, as a file just read leaves it: the first element current, no
    // unsaved changes.
    void LoadHull(const std::function<void(core::Hullform&)>& make)
    {
        core::Hullform read(core::ErrorLog::Into{main->Model().Log()});
        make(read);
        (void)main->Model().Replace(std::move(read), false);
    }
    // No unsaved changes, as after a save (to a file of the scratch folder).
    void MarkSaved() { ASSERT_TRUE(main->Model().Save(dir.file("saved.hll"))); }
    // Unsaved changes, as after any edit.
    void MarkModified()
    {
        const std::string name = Hull().name;
        (void)main->Model().SetHullName(name);
    }
    // A press and release of the left button on the check box of line k of the frames list,
    // as the user clicks it (the line shown first).
    void ClickFramesBox(int k)
    {
        flat::TFlatCheckListBox* list = main->FramesListBox;
        platform::Application->ProcessMessages();
        list->ShowItem(k);
        const platform::TRect r = list->CheckRect(k - list->TopIndex());
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        platform::HostMouse(list, platform::hmPress, platform::mbLeft, x, y);
        platform::HostMouse(list, platform::hmRelease, platform::mbLeft, x, y);
        platform::Application->ProcessMessages();
    }
    // What a tree node shows, without its markup.
    static std::string Shown(platform::TTreeNode* node) { return html::HTMLStrip(node->Text()); }
    // Whether every view names the current appendage and frame, each read as the user sees
    // it: the status bar's names; the frames list's lines, highlighted line and marks; the
    // offsets table's rows (a number of three decimals as the C library writes it); the
    // section view's red outline (the body plan's on the Frames and Offsets pages, the
    // appendage's marked frame on the tree's page) or none when the views show the whole
    // hull; the side view's red mark; the tree's selected node, which lies in the current
    // appendage, on the current frame's own node when it is a frame's.
    ::testing::AssertionResult ViewsShowTheSelection()
    {
        const app::THullModel& m = main->Model();
        const core::Appendage* a = m.Appendage();
        const core::Section* f = m.Frame();
        auto fail = [](const std::string& what) { return ::testing::AssertionFailure() << what; };
        auto panel = [&](int k) { return main->StatusBar->Panels().Items(k)->Text(); };
        if (panel(1) != (a ? a->name : "")) return fail("the status bar names appendage \"" + panel(1) + "\"");
        if (panel(3) != (f ? f->name : "")) return fail("the status bar names frame \"" + panel(3) + "\"");
        flat::TFlatCheckListBox* list = main->FramesListBox;
        const int lines = a ? int(a->Frames().size()) : 0;
        if (list->Items().Count() != lines) return fail("the frames list has " + std::to_string(list->Items().Count()) + " lines");
        for (int k = 0; k < lines && k < 256; ++k) {
            if (list->Items().Get(k).rfind(app::ShownName(a->Frames()[std::size_t(k)].name) + ": Y = ", 0) != 0)
                return fail("frames list line " + std::to_string(k) + " reads " + list->Items().Get(k));
            if (list->GetChecked(k) != m.Marked(core::FrameIndex(unsigned(k))))
                return fail("frames list line " + std::to_string(k) + " is marked otherwise");
        }
        if (f && list->ItemIndex() != int(m.FrameIndex().value))
            return fail("the frames list highlights line " + std::to_string(list->ItemIndex()));
        // Every row that can show a line shows one, and the highlighted line is among them.
        if (list->TopIndex() > list->LastTopIndex())
            return fail("the frames list starts at line " + std::to_string(list->TopIndex()) + " of " +
                        std::to_string(lines));
        if (f && list->RowCount() > 0 &&
            (list->ItemIndex() < list->TopIndex() || list->ItemIndex() >= list->TopIndex() + list->RowCount()))
            return fail("the frames list shows lines from " + std::to_string(list->TopIndex()) +
                        ", not the highlighted line " + std::to_string(list->ItemIndex()));
        app::TOffsetGrid* grid = main->OffsetGrid;
        const int points = f ? int(f->GetOffsetCount()) : 0;
        if (f && m.PointIndex().value < unsigned(points)) {
            if (grid->RowCount() != points + 1) return fail("the table has " + std::to_string(grid->RowCount()) + " rows");
            for (int k = 0; k < points && k < 50; ++k) {
                char x[64], z[64];
                std::snprintf(x, sizeof x, "%.3f", f->Xs()[std::size_t(k)]);
                std::snprintf(z, sizeof z, "%.3f", f->Zs()[std::size_t(k)]);
                // A number shown as zero shows no sign.
                for (char* t : {x, z})
                    if (std::string(t) == "-0.000") std::snprintf(t, 64, "0.000");
                if (grid->Cells(1, k + 1) != x || grid->Cells(2, k + 1) != z)
                    return fail("table row " + std::to_string(k + 1) + " shows " + grid->Cells(1, k + 1) + ", " +
                                grid->Cells(2, k + 1));
            }
        } else if (grid->RowCount() != 2 || grid->Cells(1, 1) != "") {
            return fail("the table shows rows of no current point");
        }
        // The red outlines of the section view.
        constexpr platform::TColor kRed = 0x0000FF;
        std::vector<int> red;
        plot::TPlotGraph* section = main->SectionView;
        for (int k = 0; k < section->Series().Count(); ++k)
            if (section->Series().GetSeries(k).Color() == kRed) red.push_back(k);
        const bool bodyPlan = main->ModelInspector->GetActivePageIndex() != 0;
        const bool marked = bodyPlan || m.Focus() != app::Focus::Hull;
        if (!f || !marked) {
            if (!red.empty()) return fail("the section view has a red outline");
        } else {
            if (red.size() != 1) return fail("the section view has " + std::to_string(red.size()) + " red outlines");
            const plot::TPoints& s = section->Series().GetSeries(red[0]);
            if (s.Count() != points + 1) return fail("the red outline has " + std::to_string(s.Count()) + " points");
            for (int k = 0; k < points; ++k)
                if (double(s.GetPoints(k).x) != f->Xs()[std::size_t(k)] || double(s.GetPoints(k).y) != f->Zs()[std::size_t(k)])
                    return fail("the red outline's point " + std::to_string(k) + " is another frame's");
        }
        // The side view marks the current frame at its Y, or nothing on the whole hull.
        std::vector<double> sideMarks;
        for (int k = 0; k < main->SideView->Series().Count(); ++k)
            if (main->SideView->Series().GetSeries(k).Color() == kRed) sideMarks.push_back(double(main->SideView->Series().GetSeries(k).GetPoints(0).x));
        if (f && m.Focus() != app::Focus::Hull) {
            if (sideMarks != std::vector<double>{f->GetY()}) return fail("the side view marks no frame at its Y");
        } else if (!sideMarks.empty()) {
            return fail("the side view marks a frame");
        }
        // A node of an appendage selected in the tree is of the current appendage, a frame's of
        // the current frame; the nodes of the hull's values name no element.
        platform::TTreeNode* node = main->HullTreeView->Selected();
        using Kind = app::TreeNodeKind;
        platform::TTreeNode* up = node;
        while (up && app::TMainForm::KindOf(up) != Kind::Appendage) up = up->Parent();
        if (up && up->Index() != int(m.AppendageIndex().value)) return fail("the tree's selected node is of another appendage");
        if (app::TMainForm::KindOf(node) == Kind::Frame && node->Index() != int(m.FrameIndex().value))
            return fail("the tree's selected node is frame " + Shown(node));
        if (m.Focus() == app::Focus::Frame && app::TMainForm::KindOf(node) != Kind::Frame && up)
            return fail("the tree's selected node is no frame's");
        return ::testing::AssertionSuccess();
    }
    std::string SettingsFile() const { return dir.file("Korvelo.INI"); }
    // The next file dialog is confirmed with this path (and filter).
    void AnswerDialog(const std::string& path, int filter = 1)
    {
        dialogAnswers.push_back([path, filter](platform::TCommonDialog& d) {
            auto& od = dynamic_cast<platform::TOpenDialog&>(d);
            od.FileName = path;
            od.FilterIndex = filter;
            return true;
        });
    }
    void CancelDialog()
    {
        dialogAnswers.push_back([](platform::TCommonDialog&) { return false; });
    }

    testsupport::TempDir dir{"korvelo-app"};
    app::TMainForm* main = nullptr;
    std::vector<std::string> boxes, captions, dialogs;
    std::deque<int> boxAnswers;
    std::deque<std::function<bool(platform::TCommonDialog&)>> dialogAnswers;

private:
    std::filesystem::path oldDir_;
};
