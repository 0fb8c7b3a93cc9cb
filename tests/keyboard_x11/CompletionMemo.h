#pragma once
// A text editor on a form whose completion list offers "alert", "confirm" and "prompt".
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/Forms.h"
#include "support/XInput.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"

inline memo::TExMemo* AddCompletionMemo(platform::TForm* form, int left, int top, int width, int height)
{
    auto* m = new memo::TExMemo(form);
    m->SetParent(form);
    m->SetBounds(left, top, width, height);
    auto* styler = new memo::TExCustomMemoStyler(form);
    m->SetMemoStyler(styler);
    for (const char* w : {"alert", "confirm", "prompt"}) styler->listAuto.AddObject(w, nullptr);
    return m;
}

// The editor takes the focus, `typed` is typed into it as its only line, and Ctrl+Space
// opens the completion list.
inline void TypeAndOpenCompletion(memo::TExMemo* m, const std::string& typed)
{
    m->SetFocus();
    ASSERT_TRUE(xinput::Until([&] { return m->Focused(); }));
    ASSERT_TRUE(xinput::Type(typed));
    ASSERT_TRUE(xinput::Until([&] { return m->Lines()->Count() == 1 && m->Lines()->Get(0) == typed; }));
    ASSERT_TRUE(xinput::Keys({"ctrl+space"}));
    ASSERT_TRUE(xinput::Until([&] { return m->CompletionVisible(); }));
}
