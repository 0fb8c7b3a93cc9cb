#pragma once
// A text editor on a form whose completion list offers "alert", "confirm" and "prompt".
#include "platform/forms/Forms.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStyler.h"

inline memo::TExMemo* AddCompletionMemo(platform::TForm* form, int left, int top, int width, int height)
{
    auto* m = new memo::TExMemo(form);
    m->SetParent(form);
    m->SetBounds(left, top, width, height);
    auto* styler = new memo::TExCustomMemoStyler(form);
    m->SetSyntaxStyles(styler);
    for (const char* w : {"alert", "confirm", "prompt"}) styler->listAuto.AddObject(w, nullptr);
    return m;
}
