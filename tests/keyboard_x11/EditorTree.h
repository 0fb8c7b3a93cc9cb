#pragma once
// A property tree holding one node for each pop-up editor kind under an expanded "Hull".
#include "widgets/edit/ParamTree.h"

struct EditorNodes {
    platform::TTreeNode *name, *unit, *copies, *code;
};

inline EditorNodes AddEditorNodes(edit::TParamTree* tree)
{
    tree->SetItemHeight(18);
    tree->SetWordWrap(false);
    platform::TTreeNode* hull = tree->Items()->Add(nullptr, "<b>Hull</b>");
    EditorNodes n{};
    n.name = tree->Items()->AddChild(hull, "Name <a href=\"name\" class=\"EDIT\">Box</a>");
    n.unit = tree->Items()->AddChild(hull, "Unit <a href=\"u\" class=\"LIST\" props=\"m|cm|mm|ft\">cm</a>");
    n.copies = tree->Items()->AddChild(hull, "Copies <a href=\"n\" class=\"SPIN\">4</a>");
    n.code = tree->Items()->AddChild(hull, "Code <a href=\"c\" class=\"MASK\" props=\"00-00;1;_\">12-34</a>");
    hull->Expand(false);
    return n;
}
