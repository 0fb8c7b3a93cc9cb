#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

// A component grid on a form of its own, for the grid's tests.
#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "widgets/grid/ExGrid.h"

namespace gridtest {

struct GridWindow {
    platform::TForm* form = nullptr;
    grid::TExStringGrid* g = nullptr;
    // The grid fills a form of width x height less 20 pixels, with cols x rows cells.
    void Open(int width, int height, int cols, int rows)
    {
        platform::EnsurePlatform();
        form = platform::Construct<platform::TForm>(platform::Application);
        form->SetBounds(0, 0, width, height);
        g = new grid::TExStringGrid(form);
        g->SetParent(form);
        g->SetBounds(0, 0, width - 20, height - 20);
        g->SetColCount(cols);
        g->SetRowCount(rows);
    }
    // An editing grid with one fixed column and row, shown and focused, on cell (1, 1);
    // with numbered, every normal cell (c, r) holds c * 10 + r. False when it got no focus.
    bool OpenEditing(int width, int height, int cols, int rows, bool numbered)
    {
        Open(width, height, cols, rows);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetOptions(g->Options() | platform::goEditing);
        for (int c = 1; numbered && c < cols; ++c)
            for (int r = 1; r < rows; ++r) g->SetCells(c, r, std::to_string(c * 10 + r));
        form->Show();
        // On a real X server the window's map and focus events come late under load: they
        // are handled here, not in the middle of the test's first edit.
        platform::SyncWithServer();
        g->SetFocus();
        if (!platform::ProcessUntil([&] { return g->Focused(); })) return false;
        platform::SyncWithServer();
        g->SetCol(1);
        g->SetRow(1);
        return true;
    }
    // A grid of cols x rows cells without fixed cells, multi-line, holding `texts` row by row;
    // column 2 is 90 pixels wide, the others keep the default width.
    void OpenWithTexts(int cols, int rows, const std::vector<std::string>& texts)
    {
        Open(500, 300, cols, rows);
        g->SetFixedRows(0);
        g->SetFixedCols(0);
        g->Multilinecells = true;
        for (size_t k = 0; k < texts.size(); ++k) g->SetCells(int(k % size_t(cols)), int(k / size_t(cols)), texts[k]);
        g->SetColWidths(2, 90);
    }
    // A borderless grid of 4 x 8 cells, 100 pixels wide, one fixed row, every grid line, for
    // reading painted pixels back.
    void OpenForPaint()
    {
        Open(520, 320, 4, 8);
        g->SetBorderStyle(platform::bsNone);
        g->SetScrollBars(platform::ssNone);
        g->SetFixedCols(0);
        g->SetFixedRows(1);
        g->SetDefaultColWidth(100);
        g->SetOptions(g->Options() | platform::goFixedHorzLine | platform::goFixedVertLine | platform::goHorzLine |
                      platform::goVertLine);
        g->HandleNeeded();
    }
    platform::TForm* second = nullptr;
    // An edit on a second form beside the grid's, shown: another window of the program. The
    // grid's form is active again, with the focus on the grid.
    platform::TEdit* EditInAnotherWindow()
    {
        second = platform::Construct<platform::TForm>(platform::Application);
        second->SetBounds(form->Left() + form->Width() + 10, form->Top(), 200, 80);
        auto* e = new platform::TEdit(second);
        e->SetParent(second);
        e->SetBounds(10, 10, 120, 24);
        second->Show();
        EXPECT_TRUE(platform::ProcessUntil([&] { return second->Active(); }));
        // Shown again, the grid's form is the active one.
        form->Hide();
        form->Show();
        g->SetFocus();
        EXPECT_TRUE(platform::ProcessUntil([&] { return form->Active() && g->Focused(); }));
        return e;
    }
    void Close()
    {
        if (second) second->Free();
        second = nullptr;
        form->Free();
    }
    // Opens the editor of cell (col, row) with F2: the editor control once it shows with the
    // focus (on an X server that comes with the server's answer), else null.
    platform::TWinControl* OpenEditor(int col, int row)
    {
        g->SetCol(col);
        g->SetRow(row);
        platform::SendKey(g, platform::VK_F2);
        platform::TWinControl* ed = nullptr;
        const bool open = platform::ProcessUntil([&] {
            ed = platform::FindFocusedControl();
            // Through a loaded X server the focus may reach the grid's editor only after a
            // control shown on the way: wait for the editor the grid made, or a part of it.
            platform::TWinControl* made = g->ActiveEditControl();
            return ed && ed != g && ed->Visible() && (!made || made == ed || made->ContainsControl(ed));
        });
        return open ? ed : nullptr;
    }
    // Opens the editor of cell (col, row) with F2 and types `text` over its value; the cell
    // itself keeps its text while the editor is open.
    void TypeOver(int col, int row, const std::string& text)
    {
        const std::string before = g->GetCellEx(col, row);
        platform::TWinControl* ed = OpenEditor(col, row);
        ASSERT_TRUE(ed);
        auto* edit = dynamic_cast<platform::TCustomEdit*>(ed);
        ASSERT_TRUE(edit);
        edit->SelectAll();
        for (char ch : text) platform::SendChar(ed, ch);
        ASSERT_EQ(edit->Text(), text);
        ASSERT_EQ(g->GetCellEx(col, row), before);  // nothing reaches the cell while typing
    }
    // Cell (1, 2), scrolled into view, holds `start`; its editor, opened with F2, gets `text`
    // typed over its whole value. False when no editor opens.
    bool TypeOverCellOneTwo(const std::string& start, const std::string& text)
    {
        g->SetTopRow(1);
        g->SetLeftCol(1);
        g->SetCells(1, 2, start);
        g->SetCol(1);
        g->SetRow(2);
        if (!g->Focused()) g->SetFocus();
        platform::SendKey(g, platform::VK_F2);
        platform::Application->ProcessMessages();
        if (!g->EditorMode() && !g->EditActive()) return false;
        if (auto* ed = dynamic_cast<platform::TCustomEdit*>(platform::FindFocusedControl())) ed->SelectAll();
        for (char ch : text) platform::SendChar(platform::FindFocusedControl(), ch);
        return true;
    }
};

}  // namespace gridtest
