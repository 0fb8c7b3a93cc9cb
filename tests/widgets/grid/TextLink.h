/*
 * Puts one platform edit to work as a cell editor. CreateEditor builds the edit once and routes
 * its key and exit events to the base link's handlers; the value methods then read and write its
 * text, so CreateEditor must run before them.
 */
#pragma once
// An edit of the platform plugged into grid cells through an edit link (edCustom).
#include <string>

#include "platform/controls/Edit.h"
#include "widgets/grid/GridEditLink.h"

namespace gridtest {

class TTextLink : public grid::TEditLink {
public:
    using grid::TEditLink::TEditLink;
    platform::TEdit* edit = nullptr;
    platform::TColor cellColor = platform::clNone;
    platform::TWinControl* GetEditControl() override { return edit; }
    void CreateEditor(platform::TWinControl* AParent) override
    {
        // A later call keeps the same edit and its handlers and just gives it the new parent.
        if (!edit) {
            edit = new platform::TEdit(this);
            edit->OnKeyDown = [this](platform::TObject* s, platform::Word& k, platform::TShiftState sh) {
                EditKeyDown(s, k, sh);
            };
            edit->OnExit = [this](platform::TObject* s) { EditExit(s); };
        }
        edit->SetParent(AParent);
    }
    void SetCellProps(platform::TColor AColor, platform::TFont*) override { cellColor = AColor; }
    std::string GetEditorValue() override { return edit->Text(); }
    void SetEditorValue(const std::string& Value) override { edit->SetText(Value); }
};

}  // namespace gridtest
