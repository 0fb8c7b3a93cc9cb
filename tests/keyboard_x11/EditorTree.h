/*
 * Builds tree nodes whose captions carry their parameters as anchors: the href is the key a value
 * is read back by, the class picks the editor, and the anchor's text is the starting value.
 */
#pragma once
// A property tree holding one node for each pop-up editor kind under an expanded "Hull".
#include "widgets/edit/ParamTree.h"

struct EditorNodes {
    platform::TTreeNode *name, *unit, *copies, *code, *built, *at, *side, *query, *folder;
};

inline EditorNodes AddEditorNodes(edit::TParamTree* tree)
{
    tree->SetItemHeight(18);
    tree->SetWordWrap(false);
    platform::TTreeNode* hull = tree->Items()->Add(nullptr, "<b>Hull</b>");
    EditorNodes n{};
    n.name = tree->Items()->AddChild(hull, "Name <a href=\"name\" class=\"EDIT\">Box</a>");
    // The order of props matters to the key tests: from "cm", two Downs reach "ft", and one Up
    // from there gives "mm".
    n.unit = tree->Items()->AddChild(hull, "Unit <a href=\"u\" class=\"LIST\" props=\"m|cm|mm|ft\">cm</a>");
    n.copies = tree->Items()->AddChild(hull, "Copies <a href=\"n\" class=\"SPIN\">4</a>");
    n.code = tree->Items()->AddChild(hull, "Code <a href=\"c\" class=\"MASK\" props=\"00-00;1;_\">12-34</a>");
    n.built = tree->Items()->AddChild(hull, "Built <a href=\"d\" class=\"DATE\">05/03/2024</a>");
    n.at = tree->Items()->AddChild(hull, "At <a href=\"t\" class=\"TIME\">10:30:00</a>");
    n.side = tree->Items()->AddChild(hull, "Side <a href=\"s\" class=\"MENU\" props=\"port|starboard|centre\">centre</a>");
    n.query = tree->Items()->AddChild(hull, "Owner <a href=\"q\" class=\"QUERY\">Yard</a>");
    n.folder = tree->Items()->AddChild(hull, "Folder <a href=\"f\" class=\"DIR\">/tmp</a>");
    // Opened so that the children have anchors on screen for real clicks.
    hull->Expand(false);
    return n;
}
