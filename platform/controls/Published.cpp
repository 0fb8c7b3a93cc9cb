// Published properties of the platform's controls, fonts, size constraints and menus, the
// child components a stream holds, and the classes a stream may create. A map of this file:
// - Helpers: the names of the enumerations and sets.
// - TFont, TSizeConstraints: their lists.
// - TControl, TWinControl, TCustomForm: position and size, the parent a child is read under,
//   the children written.
// - PublishProperty: one entry by its class-library name (the catalog), then the standard
//   controls' lists (PublishEditProperties...).
// - TCustomTreeView: its nodes as Items, a value of its own.
// - Menus: items as children of their menu or item.
// - Image lists: their size and images.
// - Registration of the platform's control classes.
#include "platform/controls/Published.h"

#include <climits>
#include <sstream>
#include <stdexcept>

#include "base/StringList.h"
#include "platform/PublishedFields.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/Grids.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Mask.h"
#include "platform/controls/Menus.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FindDialog.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Thread.h"

namespace platform {

namespace {

// The position of a name is the number its property's getter returns and its setter gets back by a
// cast: "alTop" stands at 1, for the enumerator with the value 1. The lists below follow their
// enumerations in this way, so a name added or moved in one must be added or moved in the other.
const std::vector<std::string> kAligns{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
// A set's names stand for bits, the first for bit 0. Four names make four bits, which is why the
// setter of Anchors masks its value with 15.
const std::vector<std::string> kAnchors{"akLeft", "akTop", "akRight", "akBottom"};
const std::vector<std::string> kBiDiModes{"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                          "bdRightToLeftReadingOnly"};
const std::vector<std::string> kDragKinds{"dkDrag", "dkDock"};
const std::vector<std::string> kDragModes{"dmManual", "dmAutomatic"};
// A form's six styles. Edits, panels, grids and list boxes publish a BorderStyle of two names,
// given where the catalog publishes it.
const std::vector<std::string> kBorderStyles{"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                                             "bsSizeToolWin"};
const std::vector<std::string> kCharCases{"ecNormal", "ecUpperCase", "ecLowerCase"};
const std::vector<std::string> kImeModes{"imDisable", "imClose",  "imOpen",  "imDontCare", "imSAlpha",   "imAlpha",
                                         "imHira",    "imSKata",  "imKata",  "imChinese",  "imSHanguel", "imHanguel"};
// All three fit panels, labels and edits. A check box stands on one of two sides, so its entry
// takes a shorter list with the first two names.
const std::vector<std::string> kAlignments{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> kBevels{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
const std::vector<std::string> kComboStyles{"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                            "csOwnerDrawVariable"};
const std::vector<std::string> kListStyles{"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"};
const std::vector<std::string> kLayouts{"tlTop", "tlCenter", "tlBottom"};
const std::vector<std::string> kCheckStates{"cbUnchecked", "cbChecked", "cbGrayed"};
const std::vector<std::string> kButtonLayouts{"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
const std::vector<std::string> kOrientations{"pbHorizontal", "pbVertical"};
// Four names, bits 0 to 3: TFont masks what it reads with 15 to match. A fifth style would need
// the mask widened too.
const std::vector<std::string> kFontStyles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const std::vector<std::string> kPitches{"fpDefault", "fpVariable", "fpFixed"};
const std::vector<std::string> kBreaks{"mbNone", "mbBreak", "mbBarBreak"};

// A setter that refuses what lies outside lo..hi, as a bad stream value.
std::function<void(std::int64_t)> Within(std::int64_t lo, std::int64_t hi, std::function<void(int)> set)
{
    // The function returned outlives this call, so it holds the bounds and the setter as copies.
    // It goes into the property's entry in place of the bare setter.
    return [lo, hi, set](std::int64_t v) {
        // Tested on the 64-bit value, before it is narrowed to int: 4294967296 would become 0 by
        // the cast and pass a range of 0 to 10000, but is refused here. Both bounds are allowed
        // values.
        if (v < lo || v > hi) throw EReadError("Invalid property value");
        set(int(v));
    };
}

// The control as the class that has the property. A failure here means that a list names a
// property its control lacks, a mistake in the program, so it raises std::logic_error where a bad
// stream value raises EReadError. The reference is to the control itself, which the accessors
// built on it keep using after the list is made.
template <class T>
T& As(TControl& c, const std::string& name)
{
    // The pointer form of the cast gives null on a mismatch, which lets the error name both the
    // class and the property.
    auto* t = dynamic_cast<T*>(&c);
    if (!t) throw std::logic_error("a " + c.ClassName() + " has no published " + name);
    return *t;
}

}  // namespace

// ---------------------------------------------------------------- fonts and size constraints

void TFont::KeepAsDefault() { default_ = {name_, height_, style_, color_, pitch_}; }

// A value is left out only when it equals both baselines, the kept default and, where ReadStart
// gives a font, that font's value. With a default height of -11 and a start font of -13, a font of
// -11 is written although it is at its default: a read starting from -13 would otherwise leave -13
// in place.
void TFont::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // Each where it differs from the font as built, or from the font a read starts from.
    const auto start = [this] { return ReadStart ? ReadStart() : nullptr; };
    // The stored test calls start() when it is asked, not when the list is built, so it compares
    // with the start font of that moment. Without one, s is null and the default alone decides.
    L.Color("Color", [this] { return std::int64_t(Color()); }, [this](std::int64_t v) { SetColor(TColor(v)); })
        .SetStored([this, start] {
            const TFont* s = start();
            return color_ != default_.color || (s && color_ != s->color_);
        });
    // Height is the measure that goes into the stream. It may be negative, so the range runs to
    // both sides of zero.
    L.Integer("Height", [this] { return std::int64_t(Height()); }, Within(-1400, 1400, [this](int v) { SetHeight(v); }))
        .SetStored([this, start] {
            const TFont* s = start();
            return height_ != default_.height || (s && height_ != s->height_);
        });
    L.String("Name", [this] { return Name(); }, [this](const std::string& v) { SetName(v); })
        .SetStored([this, start] {
            const TFont* s = start();
            return name_ != default_.name || (s && name_ != s->name_);
        });
    L.Enumeration("Pitch", kPitches, [this] { return int(Pitch()); }, [this](int v) { SetPitch(TFontPitch(v)); })
        .SetStored([this, start] {
            const TFont* s = start();
            return pitch_ != default_.pitch || (s && pitch_ != s->pitch_);
        });
    // Published so that a stream giving a size can be read, but its stored test is false: the kept
    // defaults hold a height and no size, and writing both would give one measure twice.
    L.Integer("Size", [this] { return std::int64_t(Size()); }, Within(-1000, 1000, [this](int v) { SetSize(v); }))
        .SetStored([] { return false; });
    // Bits beyond the four named styles are dropped, not refused: a value of 21 (16 + 4 + 1) is
    // taken as 5.
    L.Set("Style", kFontStyles, [this] { return std::uint32_t(Style()); },
          [this](std::uint32_t v) { SetStyle(TFontStyles(v & 15u)); })
        .SetStored([this, start] {
            const TFont* s = start();
            return style_ != default_.style || (s && style_ != s->style_);
        });
}

// Takes the four limits from another set of constraints. Any other kind of source goes to the base
// class.
void TSizeConstraints::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TSizeConstraints*>(&source)) {
        MinWidth = s->MinWidth;
        MinHeight = s->MinHeight;
        MaxWidth = s->MaxWidth;
        MaxHeight = s->MaxHeight;
        // Raised once, after all four fields are in place, so a listener doesn't see new minimums
        // beside old maximums.
        if (OnChange) OnChange();
        return;
    }
    TPersistent::Assign(source);
}

// One loop publishes the four limits, as they differ in name and field alone. Zero is the default
// of each, and negative limits are refused.
void TSizeConstraints::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    for (const auto& entry : {std::pair<const char*, int*>{"MaxHeight", &MaxHeight}, {"MaxWidth", &MaxWidth},
                              {"MinHeight", &MinHeight}, {"MinWidth", &MinWidth}}) {
        // The accessors outlive the loop and its temporary list, so they must hold the field's
        // address by value. A reference to the entry would dangle. The address itself stays good
        // for as long as this object does.
        int* const field = entry.second;
        L.Integer(entry.first, [field] { return std::int64_t(*field); },
                  Within(0, 1000000, [this, field](int v) {
                      *field = v;
                      // Each limit read raises the notice by itself, unlike Assign, so during a
                      // read a listener may see some limits new and others still old.
                      if (OnChange) OnChange();
                  }))
            .SetDefault(0);
    }
}

// ---------------------------------------------------------------- controls

void TControl::GetPublished(TPropertyList& L)
{
    // The base list first, then the class's own entries: the lists in this file are built in this
    // way. Entries are read in that order, so the bounds below come before what a derived control
    // adds, and setters such as a tool button's Style or a scroll bar's Kind can rely on the size
    // already read.
    TComponent::GetPublished(L);
    // A position may be negative, for a control placed partly or wholly left of or above its
    // parent's origin. Width and Height below start at 0.
    L.Integer("Left", [this] { return std::int64_t(Left()); }, Within(-1000000, 1000000, [this](int v) { SetLeft(v); }));
    L.Integer("Top", [this] { return std::int64_t(Top()); }, Within(-1000000, 1000000, [this](int v) { SetTop(v); }));
    L.Integer("Width", [this] { return std::int64_t(Width()); }, Within(0, 1000000, [this](int v) { SetWidth(v); }));
    L.Integer("Height", [this] { return std::int64_t(Height()); },
              Within(0, 1000000, [this](int v) { SetHeight(v); }));
}

// Called with the component a child was read under. A parent that is no windowed control, or null,
// leaves the present parent as it is.
void TControl::SetParentComponent(TComponent* Parent)
{
    if (auto* p = dynamic_cast<TWinControl*>(Parent)) SetParent(p);
}

// The other side of SetParentComponent. WrittenByItsParent asks it to find out who writes a
// control.
TComponent* TControl::GetParentComponent() const { return Parent(); }

// Adds the mark "NoParent" for a control that its owner writes directly. Read inside the owner's
// stream, such a control would be given a parent. The mark takes it away again.
void TControl::DefineProperties(TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    // Written inside its owner's stream, a read places it in the owner that writes it.
    const bool none = !Parent() && Filer->Root && Filer->Root != this && Owner() == Filer->Root;
    // The last argument tells whether there is anything to write. It is true for a control without
    // a parent that the root of the stream owns, and false for the root itself. The boolean is
    // read first in the reader's condition, so that it is consumed from the stream even where it
    // has no effect.
    Filer->DefineProperty(
        "NoParent",
        [this](TReader& r) {
            // The root of a read keeps the parent it stands in.
            if (r.ReadBoolean() && r.Root != this) SetParent(nullptr);
        },
        [this](TWriter& w) { w.WriteBoolean(!Parent()); }, none);
}

// Passes on the child controls that belong to the stream of Root. A child owned by another
// component, or one that is a part of its owner (a subcomponent), is left to that owner.
void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
{
    // Walks a copy of the list, so that a Proc which adds, removes or moves controls doesn't upset
    // the loop.
    for (TControl* c : std::vector<TControl*>(controls_))
        if (c->Owner() == Root && !c->IsSubComponent()) Proc(c);
}

namespace {

// Whether a component of the stream is written by its parent there (a control by its parent
// control, a menu item by its menu, a series by its chart), so that its owner leaves it out.
bool WrittenByItsParent(const TComponent* c, const TComponent* Root)
{
    // A parent counts when it is itself in the stream: it is the root, or the root owns it and it
    // is no subcomponent. For a button on a panel on a form, the panel is owned by the form, so
    // the button is left to the panel. If the panel belonged to another owner, the answer would be
    // false and the form would write the button itself. The test p != c keeps a component from
    // being taken as its own parent.
    const TComponent* p = c->GetParentComponent();
    return p && p != c && (p == Root || (p->Owner() == Root && !p->IsSubComponent()));
}

}  // namespace

// Two passes that divide the components between them. The first runs only when the form is the
// root of the stream. A form inside another's stream passes on just its child controls.
void TCustomForm::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
{
    // The components no other one of the stream writes (menus, stylers, a control without a
    // parent) first: each component is written once.
    if (Root == this)
        for (int i = 0; i < ComponentCount(); ++i) {
            // These are components the form owns, visible or not. Subcomponents are left out as in
            // the pass over the controls.
            TComponent* c = Components(i);
            if (!c->IsSubComponent() && !WrittenByItsParent(c, Root)) Proc(c);
        }
    // The controls standing directly on the form. The pass above left them out because their
    // parent component is the form, the root, so none of them comes twice.
    TWinControl::GetChildren(Proc, Root);
}

// Column widths and row heights are stored as whole lists, and only when at least one differs from
// the grid's default size.
void TCustomGrid::DefineProperties(TFiler* Filer)
{
    TCustomControl::DefineProperties(Filer);
    // What the two lists differ in: the name, the count, the default and the accessors. With these
    // given as functions, one piece of code serves columns and rows.
    struct Sizes {
        const char* name;
        std::function<int()> count, def;
        std::function<int(int)> get;
        std::function<void(int, int)> set;
    };
    const Sizes both[] = {
        {"ColWidths", [this] { return ColCount(); }, [this] { return DefaultColWidth(); },
         [this](int i) { return ColWidths(i); }, [this](int i, int w) { SetColWidths(i, w); }},
        {"RowHeights", [this] { return RowCount(); }, [this] { return DefaultRowHeight(); },
         [this](int i) { return RowHeights(i); }, [this](int i, int h) { SetRowHeights(i, h); }},
    };
    // The reader and writer below capture s by value: the table is local to this call and the
    // copies don't depend on it.
    for (const Sizes& s : both) {
        bool differs = false;
        // Stops at the first size that differs, which is enough to have the list written. With
        // five columns of 64, the third set to 100, the stream holds 64, 64, 100, 64, 64.
        for (int i = 0; i < s.count() && !differs; ++i) differs = s.get(i) != s.def();
        Filer->DefineProperty(
            s.name,
            [s](TReader& r) {
                // The count in force at this moment decides how many sizes are used, so the grid's
                // column and row counts must be set before its lists are read. A shorter list
                // leaves the remaining sizes as they are.
                r.ReadListBegin();
                for (int i = 0; !r.EndOfList(); ++i) {
                    const int v = r.ReadInteger();
                    // Checked before the index is, so that a bad number is refused even beyond the
                    // last column or row.
                    if (v < 0 || v > 100000) throw EReadError("Invalid property value");
                    // Sizes past the count are read and dropped: the loop has to go on to the end
                    // of the list, or what follows in the stream would be misread.
                    if (i < s.count()) s.set(i, v);
                }
                r.ReadListEnd();
            },
            [s](TWriter& w) {
                // Sizes at the default are written too, as a size's place in the list is what
                // tells its column or row.
                w.WriteListBegin();
                for (int i = 0; i < s.count(); ++i) w.WriteInteger(s.get(i));
                w.WriteListEnd();
            },
            differs);
    }
}

// The nodes in order, each with its level, text and expanded state; read, they replace the
// tree's nodes. A level deeper than one below the node before it is refused.
void TCustomTreeView::DefineProperties(TFiler* Filer)
{
    // Reading takes two steps. The whole list is first read and checked into a local vector, and
    // only then are the tree's nodes replaced, so a list refused halfway leaves the old nodes
    // standing.
    TCustomControl::DefineProperties(Filer);
    Filer->DefineProperty(
        "Items",
        [this](TReader& r) {
            struct Read {
                int level;
                std::string text;
                bool expanded;
            };
            std::vector<Read> nodes;
            r.ReadListBegin();
            while (!r.EndOfList()) {
                Read n;
                n.level = r.ReadInteger();
                n.text = r.ReadString();
                n.expanded = r.ReadBoolean();
                // The first node must be at level 0. After a node at level 2, the next may be at 0
                // to 3: up to a child of that node. A jump to 4 would have no parent at level 3 to
                // hang on.
                const int deepest = nodes.empty() ? 0 : nodes.back().level + 1;
                if (n.level < 0 || n.level > deepest) throw EReadError("Invalid property value");
                nodes.push_back(std::move(n));
            }
            r.ReadListEnd();
            // The nodes are cleared and rebuilt between here and update.End(), as one update of
            // the tree.
            TTreeNodesUpdate update(Items());
            Items()->Clear();
            // made holds the new nodes in stream order, so that made[i] belongs to nodes[i].
            // parents holds the path from a top node down to the node made last: parents[k] is the
            // latest node at level k.
            std::vector<TTreeNode*> made, parents;
            for (Read& n : nodes) {
                // Cuts the path back to the ancestors of the new node. The level check above
                // ensures that it never grows the vector, which would put null pointers into the
                // path. For the levels 0, 1, 1, 0 the third node finds a path of two, cut to one,
                // and becomes a second child of the first. The fourth finds it cut to nothing and
                // becomes a top node.
                parents.resize(std::size_t(n.level));
                // The text is moved out of nodes here. The loop below needs only the expanded
                // flag, which stays valid.
                made.push_back(Items()->AddChild(parents.empty() ? nullptr : parents.back(), std::move(n.text)));
                parents.push_back(made.back());
            }
            // Expanded in a pass of its own, when the children of each node are already in place.
            for (std::size_t i = 0; i < made.size(); ++i)
                if (nodes[i].expanded) made[i]->SetExpanded(true);
            update.End();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            // The reader knows a node's parent from levels and order alone, so the walk has to
            // give a node before its children and the children before the next sibling.
            for (TTreeNode* n = Items()->GetFirstNode(); n; n = n->GetNext()) {
                w.WriteInteger(n->Level());
                w.WriteString(n->Text());
                w.WriteBoolean(n->Expanded());
            }
            w.WriteListEnd();
        },
        Items()->GetFirstNode() != nullptr);
}

// ---------------------------------------------------------------- the catalog

TPropInfo& PublishProperty(TPropertyList& L, TControl& C, const std::string& N)
{
    // The catalog is a chain of tests on the name, and the first match returns. Where several
    // classes have a property of one name, a branch tries them in turn with dynamic_cast, and the
    // last goes through As, which throws if that one doesn't fit either. The entry is returned so
    // that a caller can adjust it: PublishEditProperties turns the TabStop default of 0 into 1.
    TControl* c = &C;
    if (N == "Align")
        return L.Enumeration(N, kAligns, [c] { return int(c->Align()); }, [c](int v) { c->SetAlign(TAlign(v)); })
            .SetDefault(alNone);
    // The default is the pair left and top, which holds a control in place when its parent grows.
    if (N == "Anchors")
        return L.Set(N, kAnchors, [c] { return std::uint32_t(c->Anchors()); },
                     [c](std::uint32_t v) { c->SetAnchors(TAnchors(v & 15u)); })
            .SetDefault(akLeft | akTop);
    // The one entry here whose default depends on the control's state. It is decided when the list
    // is built, unlike the stored tests, which are asked later.
    if (N == "BiDiMode") {
        TPropInfo& p = L.Enumeration(N, kBiDiModes, [c] { return int(c->BiDiMode); },
                                     [c](int v) {
                                         c->BiDiMode = TBiDiMode(v);
                                         // A mode that is read is the control's own, so it no
                                         // longer takes the parent's.
                                         c->ParentBiDiMode = false;
                                         c->FollowParentBiDiMode();
                                     });
        // A read child takes its parent's mode first: under a parent of another mode it does
        // not follow, left to right is written too.
        if (c->ParentBiDiMode || !c->Parent() || c->Parent()->BiDiMode == bdLeftToRight) p.SetDefault(bdLeftToRight);
        // For a child at left to right that doesn't follow a parent at right to left, no default
        // was set above, so its mode is not left out of the stream as a default.
        return p;
    }
    if (N == "ParentBiDiMode")
        // Taken from the parent, as the other Parent flags.
        return L.Boolean(N, [c] { return c->ParentBiDiMode; },
                         [c](bool v) {
                             c->ParentBiDiMode = v;
                             // Switching the flag on takes the parent's mode at once. Switching it
                             // off keeps the mode the control has.
                             if (v) c->FollowParentBiDiMode();
                         })
            .SetDefault(1);
    // Two names for one string: a control's list publishes the one that suits it, Text for edits
    // and combo boxes, Caption for labels, buttons and panels.
    if (N == "Caption" || N == "Text")
        return L.String(N, [c] { return c->Text(); }, [c](const std::string& v) { c->SetText(v); });
    // The default passes through 32 signed bits before it is widened, so that a colour with its
    // top bit set turns into a negative number: 0x80000005 becomes -2147483643 and not 2147483653.
    // Controls with another colour when new replace this default in their own lists.
    if (N == "Color")
        return L.Color(N, [c] { return std::int64_t(c->Color()); }, [c](std::int64_t v) { c->SetColor(TColor(v)); })
            .SetDefault(std::int64_t(std::int32_t(std::uint32_t(clWindow))))
            // Without a parent the colour is its own, whatever the flag says.
            .SetStored([c] { return !c->ParentColor() || !c->Parent(); });
    // Off by default here. Lists of controls that take their parent's colour when new set the
    // default to 1.
    if (N == "ParentColor")
        return L.Boolean(N, [c] { return c->ParentColor(); }, [c](bool v) { c->SetParentColor(v); }).SetDefault(0);
    // An object with entries of its own: TSizeConstraints publishes the four limits inside it.
    if (N == "Constraints") return L.Object(N, [c] { return &c->Constraints; });
    // A value read is the control's own, so the flag for the parent's goes off. In the lists that
    // name both, Ctl3D stands before ParentCtl3D, whose setter merely stores the flag, so a flag
    // in the stream has the last word.
    if (N == "Ctl3D")
        return L.Boolean(N, [c] { return c->Ctl3D(); },
                         [c](bool v) {
                             c->SetCtl3D(v);
                             c->ParentCtl3D = false;
                         })
            .SetDefault(1);
    if (N == "ParentCtl3D")
        return L.Boolean(N, [c] { return c->ParentCtl3D; }, [c](bool v) { c->ParentCtl3D = v; }).SetDefault(1);
    // otSWord marks a signed 16-bit number, so that a negative cursor number keeps its sign.
    if (N == "Cursor")
        return L.Integer(N, [c] { return std::int64_t(c->Cursor()); }, [c](std::int64_t v) { c->SetCursor(TCursor(v)); },
                         otSWord)
            .SetDefault(crDefault);
    if (N == "DragCursor")
        return L.Integer(N, [c] { return std::int64_t(c->DragCursor); }, [c](std::int64_t v) { c->DragCursor = TCursor(v); },
                         otSWord)
            .SetDefault(crDrag);
    // DragKind, DragMode and DragCursor are plain fields: reading one stores it and does nothing
    // else.
    if (N == "DragKind")
        return L.Enumeration(N, kDragKinds, [c] { return int(c->DragKind); }, [c](int v) { c->DragKind = TDragKind(v); })
            .SetDefault(dkDrag);
    if (N == "DragMode")
        return L.Enumeration(N, kDragModes, [c] { return int(c->DragMode); }, [c](int v) { c->DragMode = TDragMode(v); })
            .SetDefault(dmManual);
    if (N == "Enabled")
        return L.Boolean(N, [c] { return c->Enabled(); }, [c](bool v) { c->SetEnabled(v); }).SetDefault(1);
    if (N == "Visible")
        return L.Boolean(N, [c] { return c->Visible(); }, [c](bool v) { c->SetVisible(v); }).SetDefault(1);
    // Left out as a whole while the control uses its parent's font. Otherwise the tests in
    // TFont::GetPublished decide for each of its values.
    if (N == "Font")
        return L.Object(N, [c] { return c->Font(); }).SetStored([c] { return !c->ParentFont(); });
    if (N == "ParentFont")
        return L.Boolean(N, [c] { return c->ParentFont(); }, [c](bool v) { c->SetParentFont(v); }).SetDefault(1);
    if (N == "HelpContext")
        return L.Integer(N, [c] { return std::int64_t(c->HelpContext); }, [c](std::int64_t v) { c->HelpContext = int(v); })
            .SetDefault(0);
    if (N == "Hint") return L.String(N, [c] { return c->Hint(); }, [c](const std::string& v) { c->SetHint(v); });
    // Two conditions: the control doesn't follow its parent, and its value differs from the
    // parent's. Under a parent that shows hints, a control's own False is written and its own True
    // is not. Without a parent, it is True that is written.
    if (N == "ShowHint")
        // Its own value, wherever it is not what reading it under its parent gives (the
        // parent's, False without one).
        return L.Boolean(N, [c] { return c->ShowHint(); }, [c](bool v) { c->SetShowHint(v); })
            .SetStored([c] { return !c->ParentShowHint() && c->ShowHint() != (c->Parent() && c->Parent()->ShowHint()); });
    if (N == "ParentShowHint")
        return L.Boolean(N, [c] { return c->ParentShowHint(); }, [c](bool v) { c->SetParentShowHint(v); }).SetDefault(1);
    // The menu is kept through GetPopupMenu and SetPopupMenu, which take the control. A linked
    // component that is no popup menu becomes null in the cast and so clears the link.
    if (N == "PopupMenu")
        return L.Component(N, [c] { return static_cast<TComponent*>(GetPopupMenu(c)); },
                           [c](TComponent* m) { SetPopupMenu(c, dynamic_cast<TPopupMenu*>(m)); });
    if (N == "Tag")
        return L.Integer(N, [c] { return std::int64_t(c->Tag); }, [c](std::int64_t v) { c->Tag = long(v); }).SetDefault(0);

    // Windowed controls.
    if (N == "TabOrder") {
        // Capturing w by reference binds the accessors to the control that w refers to, not to the
        // local name, so they stay good after this function returns. The branches below do the
        // same with their e, p, b, l, g and f.
        auto& w = As<TWinControl>(C, N);
        return L.Integer(N, [&w] { return std::int64_t(w.TabOrder()); }, [&w](std::int64_t v) { w.SetTabOrder(int(v)); })
            .SetDefault(-1);
    }
    if (N == "TabStop") {
        auto& w = As<TWinControl>(C, N);
        return L.Boolean(N, [&w] { return w.TabStop(); }, [&w](bool v) { w.SetTabStop(v); }).SetDefault(0);
    }
    if (N == "BorderWidth") {
        auto& w = As<TWinControl>(C, N);
        return L.Integer(N, [&w] { return std::int64_t(w.BorderWidth()); }, Within(0, 10000, [&w](int v) { w.SetBorderWidth(v); }))
            .SetDefault(0);
    }
    if (N == "DockSite") {
        auto& w = As<TWinControl>(C, N);
        return L.Boolean(N, [&w] { return w.DockSite; }, [&w](bool v) { w.DockSite = v; }).SetDefault(0);
    }
    // The default, imDontCare, is the fourth name, so the value 3 is the one left out.
    if (N == "ImeMode") {
        auto& w = As<TWinControl>(C, N);
        return L.Enumeration(N, kImeModes, [&w] { return int(w.ImeMode); }, [&w](int v) { w.ImeMode = TImeMode(v); })
            .SetDefault(imDontCare);
    }
    if (N == "ImeName") {
        auto& w = As<TWinControl>(C, N);
        return L.String(N, [&w] { return w.ImeName; }, [&w](const std::string& v) { w.ImeName = v; });
    }

    // Edits.
    if (N == "AutoSelect") {
        auto& e = As<TCustomEdit>(C, N);
        return L.Boolean(N, [&e] { return e.AutoSelect; }, [&e](bool v) { e.AutoSelect = v; }).SetDefault(1);
    }
    if (N == "HideSelection") {
        auto& e = As<TCustomEdit>(C, N);
        return L.Boolean(N, [&e] { return e.HideSelection(); }, [&e](bool v) { e.SetHideSelection(v); }).SetDefault(1);
    }
    if (N == "OEMConvert") {
        auto& e = As<TCustomEdit>(C, N);
        return L.Boolean(N, [&e] { return e.OEMConvert; }, [&e](bool v) { e.OEMConvert = v; }).SetDefault(0);
    }
    // Shown as a character but handled as a number from 0 to 255. The way through unsigned char
    // keeps a character above 127 from coming out negative where char is signed: the byte 0xE9
    // gives 233 and not -23.
    if (N == "PasswordChar") {
        auto& e = As<TCustomEdit>(C, N);
        TPropInfo& p = L.Integer(N, [&e] { return std::int64_t(static_cast<unsigned char>(e.PasswordChar())); },
                                 [&e](std::int64_t v) { e.SetPasswordChar(char(v)); }, otUByte);
        // Published as an integer and then marked as a character, which is how the stream should
        // treat it. Zero, the default, means that no character is given.
        p.Kind = tkChar;
        return p.SetDefault(0);
    }
    if (N == "ReadOnly") {
        auto& e = As<TCustomEdit>(C, N);
        return L.Boolean(N, [&e] { return e.ReadOnly(); }, [&e](bool v) { e.SetReadOnly(v); }).SetDefault(0);
    }
    if (N == "CharCase") {
        auto& e = As<TCustomEdit>(C, N);
        return L.Enumeration(N, kCharCases, [&e] { return int(e.CharCase()); },
                             [&e](int v) { e.SetCharCase(TEditCharCase(v)); })
            .SetDefault(ecNormal);
    }
    if (N == "EditMask") {
        auto& e = As<TCustomMaskEdit>(C, N);
        return L.String(N, [&e] { return e.EditMask(); }, [&e](const std::string& v) { e.SetEditMask(v); });
    }
    // Edits and combo boxes have a length limit each in their own class. The range refuses
    // negative values and whatever would not fit an int.
    if (N == "MaxLength") {
        if (auto* e = dynamic_cast<TCustomEdit*>(c))
            return L.Integer(N, [e] { return std::int64_t(e->MaxLength()); }, Within(0, INT32_MAX, [e](int v) { e->SetMaxLength(v); }))
                .SetDefault(0);
        auto& b = As<TCustomComboBox>(C, N);
        return L.Integer(N, [&b] { return std::int64_t(b.MaxLength()); }, Within(0, INT32_MAX, [&b](int v) { b.SetMaxLength(v); }))
            .SetDefault(0);
    }
    // On by default for edits and labels, off for images: the default follows the class found, not
    // the name.
    if (N == "AutoSize") {
        if (auto* e = dynamic_cast<TCustomEdit*>(c))
            return L.Boolean(N, [e] { return e->AutoSize(); }, [e](bool v) { e->SetAutoSize(v); }).SetDefault(1);
        if (auto* l = dynamic_cast<TCustomLabel*>(c))
            return L.Boolean(N, [l] { return l->AutoSize(); }, [l](bool v) { l->SetAutoSize(v); }).SetDefault(1);
        auto& i = As<TImage>(C, N);
        return L.Boolean(N, [&i] { return i.AutoSize(); }, [&i](bool v) { i.SetAutoSize(v); }).SetDefault(0);
    }
    // Five classes, two lists of names and two defaults: a panel has no border unless given one, a
    // form is sizeable, and the others have a single border. The number 1 means bsSingle in either
    // list.
    if (N == "BorderStyle") {
        if (auto* e = dynamic_cast<TCustomEdit*>(c))
            return L.Enumeration(N, {"bsNone", "bsSingle"}, [e] { return int(e->BorderStyle()); },
                                 [e](int v) { e->SetBorderStyle(TBorderStyle(v)); })
                .SetDefault(bsSingle);
        if (auto* p = dynamic_cast<TCustomPanel*>(c))
            return L.Enumeration(N, {"bsNone", "bsSingle"}, [p] { return int(p->BorderStyle()); },
                                 [p](int v) { p->SetBorderStyle(TBorderStyle(v)); })
                .SetDefault(bsNone);
        if (auto* g = dynamic_cast<TCustomGrid*>(c))
            return L.Enumeration(N, {"bsNone", "bsSingle"}, [g] { return int(g->BorderStyle()); },
                                 [g](int v) { g->SetBorderStyle(TBorderStyle(v)); })
                .SetDefault(bsSingle);
        if (auto* f = dynamic_cast<TCustomForm*>(c))
            return L.Enumeration(N, kBorderStyles, [f] { return int(f->BorderStyle()); },
                                 [f](int v) { f->SetBorderStyle(TFormBorderStyle(v)); })
                .SetDefault(bsSizeable);
        auto& b = As<TCustomListBox>(C, N);
        return L.Enumeration(N, {"bsNone", "bsSingle"}, [&b] { return int(b.BorderStyle()); },
                             [&b](int v) { b.SetBorderStyle(TListBorderStyle(v)); })
            .SetDefault(bsSingle);
    }

    // Panels.
    if (N == "BevelInner" || N == "BevelOuter") {
        auto& p = As<TCustomPanel>(C, N);
        // Taken by value into the accessors: the name N need not outlive this call. One pair of
        // accessors then serves both bevels, and the default differs: none inside, raised outside.
        const bool inner = N == "BevelInner";
        return L.Enumeration(N, kBevels, [&p, inner] { return int(inner ? p.BevelInner() : p.BevelOuter()); },
                             [&p, inner](int v) {
                                 if (inner) p.SetBevelInner(TPanelBevel(v));
                                 else p.SetBevelOuter(TPanelBevel(v));
                             })
            .SetDefault(inner ? bvNone : bvRaised);
    }
    if (N == "BevelWidth") {
        auto& p = As<TCustomPanel>(C, N);
        return L.Integer(N, [&p] { return std::int64_t(p.BevelWidth()); }, Within(1, 10000, [&p](int v) { p.SetBevelWidth(v); }))
            .SetDefault(1);
    }
    if (N == "FullRepaint") {
        auto& p = As<TCustomPanel>(C, N);
        return L.Boolean(N, [&p] { return p.FullRepaint; }, [&p](bool v) { p.FullRepaint = v; }).SetDefault(1);
    }
    if (N == "Locked") {
        auto& p = As<TCustomPanel>(C, N);
        return L.Boolean(N, [&p] { return p.Locked; }, [&p](bool v) { p.Locked = v; }).SetDefault(0);
    }
    // Each class has its own default: a panel centres its text, labels and edits start at the
    // left, and a check box is at taRightJustify.
    if (N == "Alignment") {
        if (auto* p = dynamic_cast<TCustomPanel*>(c))
            return L.Enumeration(N, kAlignments, [p] { return int(p->Alignment()); },
                                 [p](int v) { p->SetAlignment(TAlignment(v)); })
                .SetDefault(taCenter);
        if (auto* l = dynamic_cast<TCustomLabel*>(c))
            return L.Enumeration(N, kAlignments, [l] { return int(l->Alignment()); },
                                 [l](int v) { l->SetAlignment(TAlignment(v)); })
                .SetDefault(taLeftJustify);
        if (auto* b = dynamic_cast<TCustomCheckBox*>(c))
            return L.Enumeration(N, {"taLeftJustify", "taRightJustify"}, [b] { return int(b->Alignment()); },
                                 [b](int v) { b->SetAlignment(TAlignment(v)); })
                .SetDefault(taRightJustify);
        auto& e = As<TCustomEdit>(C, N);
        return L.Enumeration(N, kAlignments, [&e] { return int(e.Alignment()); }, [&e](int v) { e.SetAlignment(TAlignment(v)); })
            .SetDefault(taLeftJustify);
    }

    // Combo boxes and list boxes.
    if (N == "Items") {
        if (auto* b = dynamic_cast<TCustomComboBox*>(c)) return L.Strings(N, [b] { return static_cast<base::TStrings*>(&b->Items()); });
        auto& l = As<TCustomListBox>(C, N);
        return L.Strings(N, [&l] { return static_cast<base::TStrings*>(&l.Items()); });
    }
    // -1 stands for no item chosen. In a stream the index must come after the items it points
    // into, which the list in PublishComboProperties sees to.
    if (N == "ItemIndex") {
        if (auto* b = dynamic_cast<TCustomComboBox*>(c))
            return L.Integer(N, [b] { return std::int64_t(b->ItemIndex()); }, [b](std::int64_t v) { b->SetItemIndex(int(v)); })
                .SetDefault(-1);
        auto& l = As<TCustomListBox>(C, N);
        return L.Integer(N, [&l] { return std::int64_t(l.ItemIndex()); }, [&l](std::int64_t v) { l.SetItemIndex(int(v)); })
            .SetDefault(-1);
    }
    if (N == "ItemHeight") {
        // A combo box's items take the font's height unless they are drawn by their owner or
        // were given a height of their own, which is what they show.
        if (auto* b = dynamic_cast<TCustomComboBox*>(c))
            return L.Integer(N, [b] { return std::int64_t(b->ItemHeight()); }, Within(0, 10000, [b](int v) { b->SetItemHeight(v); }))
                .SetStored([b] {
                    // Asked whenever the entry is written: a fixed or variable owner-drawn style,
                    // or a height of its own, makes the value worth storing. The derived pair that
                    // follows tells whether the height was given, and sets 0 to drop it.
                    return b->Style() == csOwnerDrawFixed || b->Style() == csOwnerDrawVariable || b->ItemHeightGiven();
                })
                .SetDerived([b] { return b->ItemHeightGiven(); }, [b] { b->SetItemHeight(0); });
        auto& l = As<TCustomListBox>(C, N);
        return L.Integer(N, [&l] { return std::int64_t(l.ItemHeight()); }, Within(0, 10000, [&l](int v) { l.SetItemHeight(v); }))
            .SetDefault(16);  // a new list box's
    }
    // The combo boxes' list names Sorted before Items, so the flag is in place when their items
    // arrive.
    if (N == "Sorted") {
        if (auto* b = dynamic_cast<TCustomComboBox*>(c))
            return L.Boolean(N, [b] { return b->Sorted(); }, [b](bool v) { b->SetSorted(v); }).SetDefault(0);
        auto& l = As<TCustomListBox>(C, N);
        return L.Boolean(N, [&l] { return l.Sorted(); }, [&l](bool v) { l.SetSorted(v); }).SetDefault(0);
    }
    // One name for two enumerations: a combo box counts five styles and a list box three, so a
    // number means nothing until the class is known.
    if (N == "Style") {
        if (auto* b = dynamic_cast<TCustomComboBox*>(c))
            return L.Enumeration(N, kComboStyles, [b] { return int(b->Style()); },
                                 [b](int v) { b->SetStyle(TComboBoxStyle(v)); })
                .SetDefault(csDropDown);
        auto& l = As<TCustomListBox>(C, N);
        return L.Enumeration(N, kListStyles, [&l] { return int(l.Style()); }, [&l](int v) { l.SetStyle(TListBoxStyle(v)); })
            .SetDefault(lbStandard);
    }
    if (N == "DropDownCount") {
        auto& b = As<TCustomComboBox>(C, N);
        return L.Integer(N, [&b] { return std::int64_t(b.DropDownCount()); }, Within(1, 10000, [&b](int v) { b.SetDropDownCount(v); }))
            .SetDefault(8);
    }
    // The two flags share a branch, as both belong to list boxes. MultiSelect is off by default
    // and ExtendedSelect on.
    if (N == "MultiSelect" || N == "ExtendedSelect") {
        auto& l = As<TCustomListBox>(C, N);
        if (N == "MultiSelect")
            return L.Boolean(N, [&l] { return l.MultiSelect(); }, [&l](bool v) { l.SetMultiSelect(v); }).SetDefault(0);
        return L.Boolean(N, [&l] { return l.ExtendedSelect(); }, [&l](bool v) { l.SetExtendedSelect(v); }).SetDefault(1);
    }

    // Labels, buttons and check boxes.
    if (N == "FocusControl") {
        auto& l = As<TCustomLabel>(C, N);
        return L.Component(N, [&l] { return static_cast<TComponent*>(l.FocusControl()); },
                           [&l](TComponent* w) { l.SetFocusControl(dynamic_cast<TWinControl*>(w)); });
    }
    // For a label this places the text vertically, for a speed button the glyph beside the
    // caption. The enumerations share nothing but the property's name.
    if (N == "Layout") {
        if (auto* l = dynamic_cast<TCustomLabel*>(c))
            return L.Enumeration(N, kLayouts, [l] { return int(l->Layout()); }, [l](int v) { l->SetLayout(TTextLayout(v)); })
                .SetDefault(tlTop);
        auto& b = As<TSpeedButton>(C, N);
        return L.Enumeration(N, kButtonLayouts, [&b] { return int(b.Layout()); },
                             [&b](int v) { b.SetLayout(TButtonLayout(v)); })
            .SetDefault(blGlyphLeft);
    }
    if (N == "ShowAccelChar") {
        auto& l = As<TCustomLabel>(C, N);
        return L.Boolean(N, [&l] { return l.ShowAccelChar(); }, [&l](bool v) { l.SetShowAccelChar(v); }).SetDefault(1);
    }
    // Labels are opaque by default and speed buttons transparent. TImage also has a Transparent,
    // which it publishes in its own list.
    if (N == "Transparent") {
        if (auto* l = dynamic_cast<TCustomLabel*>(c))
            return L.Boolean(N, [l] { return l->Transparent(); }, [l](bool v) { l->SetTransparent(v); }).SetDefault(0);
        auto& b = As<TSpeedButton>(C, N);
        return L.Boolean(N, [&b] { return b.Transparent(); }, [&b](bool v) { b.SetTransparent(v); }).SetDefault(1);
    }
    if (N == "WordWrap") {
        auto& l = As<TCustomLabel>(C, N);
        return L.Boolean(N, [&l] { return l.WordWrap(); }, [&l](bool v) { l.SetWordWrap(v); }).SetDefault(0);
    }
    if (N == "Cancel") {
        auto& b = As<TButton>(C, N);
        return L.Boolean(N, [&b] { return b.Cancel; }, [&b](bool v) { b.Cancel = v; }).SetDefault(0);
    }
    if (N == "Default") {
        auto& b = As<TButton>(C, N);
        return L.Boolean(N, [&b] { return b.Default(); }, [&b](bool v) { b.SetDefault(v); }).SetDefault(0);
    }
    if (N == "ModalResult") {
        auto& b = As<TButton>(C, N);
        return L.Integer(N, [&b] { return std::int64_t(b.ModalResult); }, [&b](std::int64_t v) { b.ModalResult = TModalResult(v); })
            .SetDefault(0);
    }
    if (N == "AllowGrayed") {
        auto& b = As<TCustomCheckBox>(C, N);
        return L.Boolean(N, [&b] { return b.AllowGrayed; }, [&b](bool v) { b.AllowGrayed = v; }).SetDefault(0);
    }
    // Carries the three states of a check box, the grayed one included, and is what the stream
    // stores for it.
    if (N == "State") {
        auto& b = As<TCustomCheckBox>(C, N);
        return L.Enumeration(N, kCheckStates, [&b] { return int(b.State()); },
                             [&b](int v) { b.SetState(TCheckBoxState(v)); })
            .SetDefault(cbUnchecked);
    }
    // For a check box this is a second view of State that can't tell grayed from the rest. It can
    // be read but its stored test is false, so State alone is written. A radio button has no State
    // here, so its Checked is stored.
    if (N == "Checked") {
        if (auto* b = dynamic_cast<TCustomCheckBox*>(c))
            return L.Boolean(N, [b] { return b->Checked(); }, [b](bool v) { b->SetChecked(v); })
                .SetDefault(0)
                .SetStored([] { return false; });
        auto& r = As<TRadioButton>(C, N);
        return L.Boolean(N, [&r] { return r.Checked(); }, [&r](bool v) { r.SetChecked(v); }).SetDefault(0);
    }

    // Speed buttons.
    if (N == "AllowAllUp") {
        auto& b = As<TSpeedButton>(C, N);
        return L.Boolean(N, [&b] { return b.AllowAllUp(); }, [&b](bool v) { b.SetAllowAllUp(v); }).SetDefault(0);
    }
    if (N == "GroupIndex") {
        auto& b = As<TSpeedButton>(C, N);
        return L.Integer(N, [&b] { return std::int64_t(b.GroupIndex()); }, [&b](std::int64_t v) { b.SetGroupIndex(int(v)); })
            .SetDefault(0);
    }
    if (N == "Down") {
        auto& b = As<TSpeedButton>(C, N);
        return L.Boolean(N, [&b] { return b.Down(); }, [&b](bool v) { b.SetDown(v); }).SetDefault(0);
    }
    if (N == "Flat") {
        auto& b = As<TSpeedButton>(C, N);
        return L.Boolean(N, [&b] { return b.Flat(); }, [&b](bool v) { b.SetFlat(v); }).SetDefault(0);
    }
    if (N == "Glyph") {
        auto& b = As<TSpeedButton>(C, N);
        return L.Object(N, [&b] { return static_cast<TPersistent*>(b.Glyph()); });
    }
    // The picture may hold one to four glyphs, and any other count is refused.
    if (N == "NumGlyphs") {
        auto& b = As<TSpeedButton>(C, N);
        return L.Integer(N, [&b] { return std::int64_t(b.NumGlyphs()); }, Within(1, 4, [&b](int v) { b.SetNumGlyphs(v); }))
            .SetDefault(1);
    }
    // -1 is allowed as a value apart from the real distances, which start at 0. It is the default
    // here, while Spacing below also allows it but starts at 4.
    if (N == "Margin") {
        auto& b = As<TSpeedButton>(C, N);
        return L.Integer(N, [&b] { return std::int64_t(b.Margin()); }, Within(-1, 10000, [&b](int v) { b.SetMargin(v); }))
            .SetDefault(-1);
    }
    if (N == "Spacing") {
        auto& b = As<TSpeedButton>(C, N);
        return L.Integer(N, [&b] { return std::int64_t(b.Spacing()); }, Within(-1, 10000, [&b](int v) { b.SetSpacing(v); }))
            .SetDefault(4);
    }

    // Progress bars.
    if (N == "Min" || N == "Max" || (N == "Position" && !dynamic_cast<TCustomForm*>(c)) || N == "Step") {
        // Position is also a property of forms, with another meaning, so the test above lets a
        // form through to the Forms part. Any other control asking for it must be a progress bar,
        // or As throws.
        auto& p = As<TProgressBar>(C, N);
        if (N == "Min")
            return L.Integer(N, [&p] { return std::int64_t(p.Min()); }, [&p](std::int64_t v) { p.SetMin(int(v)); }).SetDefault(0);
        if (N == "Max")
            return L.Integer(N, [&p] { return std::int64_t(p.Max()); }, [&p](std::int64_t v) { p.SetMax(int(v)); }).SetDefault(100);
        if (N == "Position")
            return L.Integer(N, [&p] { return std::int64_t(p.Position()); }, [&p](std::int64_t v) { p.SetPosition(int(v)); })
                .SetDefault(0);
        return L.Integer(N, [&p] { return std::int64_t(p.Step()); }, [&p](std::int64_t v) { p.SetStep(int(v)); }).SetDefault(10);
    }
    if (N == "Smooth") {
        auto& p = As<TProgressBar>(C, N);
        return L.Boolean(N, [&p] { return p.Smooth(); }, [&p](bool v) { p.SetSmooth(v); }).SetDefault(0);
    }
    if (N == "Orientation") {
        auto& p = As<TProgressBar>(C, N);
        return L.Enumeration(N, kOrientations, [&p] { return int(p.Orientation()); },
                             [&p](int v) { p.SetOrientation(TProgressBarOrientation(v)); })
            .SetDefault(pbHorizontal);
    }

    // Grids.
    if (N == "FixedColor") {
        auto& g = As<TCustomGrid>(C, N);
        return L.Color(N, [&g] { return std::int64_t(g.FixedColor()); }, [&g](std::int64_t v) { g.SetFixedColor(TColor(v)); })
            .SetDefault(std::int64_t(std::int32_t(std::uint32_t(clBtnFace))));
    }
    // Fifteen names for bits 0 to 14, in this order. The default is the first five: the four kinds
    // of lines and range selection.
    if (N == "Options") {
        auto& g = As<TCustomGrid>(C, N);
        return L.Set(N, {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                         "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing",
                         "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"},
                     [&g] { return std::uint32_t(g.Options()); }, [&g](std::uint32_t v) { g.SetOptions(TGridOptions(v)); })
            .SetDefault(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
    }
    if (N == "ScrollBars") {
        auto& g = As<TCustomGrid>(C, N);
        return L.Enumeration(N, {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, [&g] { return int(g.ScrollBars()); },
                             [&g](int v) { g.SetScrollBars(TScrollStyle(v)); })
            .SetDefault(ssBoth);
    }

    // Forms.
    if (N == "KeyPreview") {
        auto& f = As<TCustomForm>(C, N);
        return L.Boolean(N, [&f] { return f.KeyPreview; }, [&f](bool v) { f.KeyPreview = v; }).SetDefault(0);
    }
    if (N == "FormStyle") {
        auto& f = As<TCustomForm>(C, N);
        return L.Enumeration(N, {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}, [&f] { return int(f.FormStyle()); },
                             [&f](int v) { f.SetFormStyle(TFormStyle(v)); })
            .SetDefault(fsNormal);
    }
    // Reached by forms alone: for any other control the progress bar branch above has already
    // returned or thrown. The field is stored and no setter is run.
    if (N == "Position") {
        auto& f = As<TCustomForm>(C, N);
        return L.Enumeration(N,
                             {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"},
                             [&f] { return int(f.Position); }, [&f](int v) { f.Position = TPosition(v); })
            .SetDefault(poDesigned);
    }
    // The main menu the form shows (the first one made with the form as owner, unless set).
    if (N == "Menu") {
        // Reading a main menu attaches it to the form. Anything else, null included, detaches the
        // menu the form shows now, if there is one.
        auto& f = As<TCustomForm>(C, N);
        return L.Component(N, [&f] { return static_cast<TComponent*>(FormMenu(&f)); }, [&f](TComponent* m) {
                   if (auto* menu = dynamic_cast<TMainMenu*>(m)) menu->SetForm(&f);
                   else if (TMainMenu* old = FormMenu(&f)) old->SetForm(nullptr);
               })
            // None is written where a main menu the form owns would take it when read.
            .SetStored([&f] {
                // With a menu shown, the link is written. With none shown, an explicit none is
                // written only when the form owns a main menu. A form that owns no main menu
                // writes nothing.
                if (FormMenu(&f)) return true;
                for (int i = 0; i < f.ComponentCount(); ++i)
                    if (dynamic_cast<TMainMenu*>(f.Components(i))) return true;
                return false;
            });
    }
    if (N == "WindowMenu") {
        auto& f = As<TCustomForm>(C, N);
        return L.Component(N, [&f] { return static_cast<TComponent*>(f.WindowMenu()); },
                           [&f](TComponent* m) { f.SetWindowMenu(dynamic_cast<TMenuItem*>(m)); });
    }
    if (N == "ActiveControl") {
        auto& f = As<TCustomForm>(C, N);
        return L.Component(N, [&f] { return static_cast<TComponent*>(f.ActiveControl()); },
                           [&f](TComponent* w) { f.SetActiveControl(dynamic_cast<TWinControl*>(w)); });
    }
    // A misspelt or unlisted name fails when the list is built and not silently: no entry is made
    // that could stay unread.
    throw std::logic_error("no published property " + N + " in the catalog (" + C.ClassName() + ")");
}

// Publishes the names in the order given. That order is also the order of reading, so a list puts
// a property before those that depend on it, and its arrangement is more than a matter of taste.
void PublishProperties(TPropertyList& L, TControl& C, std::initializer_list<const char*> Names)
{
    for (const char* n : Names) PublishProperty(L, C, n);
}

// What an edit shows, shared by TEdit and TMaskEdit. CharCase and MaxLength come before Text, so
// they are in force when the text is read.
void PublishEditProperties(TPropertyList& L, TControl& C)
{
    PublishProperties(L, C, {"Anchors", "AutoSelect", "AutoSize", "BiDiMode", "BorderStyle", "CharCase", "Color",
                             "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                             "HideSelection", "ImeMode", "ImeName", "MaxLength", "OEMConvert", "ParentBiDiMode",
                             "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PasswordChar", "PopupMenu",
                             "ReadOnly", "ShowHint", "TabOrder", "TabStop", "Text", "Visible"});
    // Find gives the entry just published, and its result is used at once, so the name must stand
    // in the list above. The same goes for the other calls of Find in this file.
    L.Find("TabStop")->SetDefault(1);
}

// What a panel shows. TabStop keeps the catalog's default of 0, as a panel is not a stop for the
// Tab key unless told to be.
void PublishPanelProperties(TPropertyList& L, TControl& C)
{
    PublishProperties(L, C, {"Align", "Alignment", "Anchors", "BevelInner", "BevelOuter", "BevelWidth", "BiDiMode",
                             "BorderWidth", "BorderStyle", "Caption", "Color", "Constraints", "Ctl3D",
                             "DockSite", "DragCursor", "DragKind", "DragMode", "Enabled", "FullRepaint", "Font",
                             "Locked", "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
                             "PopupMenu", "ShowHint", "TabOrder", "TabStop", "Visible"});
    // The catalog's default is the window colour. Without this change, a panel of the button face
    // colour would store it, and one set to the window colour would lose it.
    L.Find("Color")->SetDefault(std::int64_t(std::int32_t(std::uint32_t(clBtnFace))));
}

// Style leads and the items, index and text close the list. An index of 2 read before the items
// would point into an empty list.
void PublishComboProperties(TPropertyList& L, TControl& C)
{
    // The items before the index and the text that choose among them.
    PublishProperties(L, C, {"Style", "Anchors", "BiDiMode", "Color", "Constraints", "Ctl3D", "DragCursor",
                             "DragKind", "DragMode", "DropDownCount", "Enabled", "Font", "ImeMode", "ImeName",
                             "ItemHeight", "MaxLength", "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont",
                             "ParentShowHint", "PopupMenu", "ShowHint", "Sorted", "TabOrder", "TabStop", "Visible",
                             "Items", "ItemIndex", "Text"});
    L.Find("TabStop")->SetDefault(1);
}

// What a list box shows. ItemIndex is not among the names, so the chosen item is not part of what
// is stored.
void PublishListBoxProperties(TPropertyList& L, TControl& C)
{
    PublishProperties(L, C, {"Align", "Anchors", "BiDiMode", "BorderStyle", "Color", "Constraints", "Ctl3D",
                             "DragCursor", "DragKind", "DragMode", "Enabled", "ExtendedSelect", "Font", "ImeMode",
                             "ImeName", "ItemHeight", "Items", "MultiSelect", "ParentBiDiMode", "ParentColor",
                             "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Sorted", "Style",
                             "TabOrder", "TabStop", "Visible"});
    L.Find("TabStop")->SetDefault(1);
}

// ---------------------------------------------------------------- standard controls

void TEdit::GetPublished(TPropertyList& L)
{
    TCustomEdit::GetPublished(L);
    PublishEditProperties(L, *this);
}

// A tool bar shows little of the catalog: its side, which is the top unless changed, and whether
// it is visible.
void TToolBar::GetPublished(TPropertyList& L)
{
    TWinControl::GetPublished(L);
    PublishProperties(L, *this, {"Align", "Visible"});
    L.Find("Align")->SetDefault(alTop);
}

void TToolButton::GetPublished(TPropertyList& L)
{
    TGraphicControl::GetPublished(L);
    // The field itself is given here and needs no accessors, as setting it has no further effect.
    // Down below goes through its setter.
    L.Boolean("AllowAllUp", AllowAllUp).SetDefault(0);
    PublishProperty(L, *this, "Caption");
    // Down before Grouped: a button read down releases none of its neighbours.
    L.Boolean("Down", [this] { return Down(); }, [this](bool v) { SetDown(v); }).SetDefault(0);
    PublishProperty(L, *this, "Enabled");
    L.Boolean("Grouped", Grouped).SetDefault(0);
    PublishProperties(L, *this, {"Hint", "ParentShowHint", "ShowHint"});
    // The range is that of an int: it refuses nothing but what the cast would change.
    L.Integer("ImageIndex", [this] { return std::int64_t(ImageIndex()); },
              Within(INT32_MIN, INT32_MAX, [this](int v) { SetImageIndex(v); }))
        .SetDefault(-1);
    // Read after the bounds: a gap keeps the width it was written with.
    L.Enumeration("Style", {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"},
                  [this] { return int(Style()); },
                  [this](int v) {
                      // The width is kept before SetStyle runs, because a change of style may set
                      // another one. A separator written 20 wide has its width read as 20 first,
                      // and gets the 20 back here.
                      const int w = Width();
                      SetStyle(TToolButtonStyle(v));
                      // Buttons of the other styles keep the width that SetStyle leaves them. Only
                      // the two kinds of gaps, separator and divider, have their written width put
                      // back.
                      if (style_ != tbsSeparator && style_ != tbsDivider) return;
                      SetWidth(w);
                      // The bar places its buttons side by side, so a width changed here needs
                      // them arranged again. A button read without a bar skips this.
                      if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
                  })
        .SetDefault(tbsButton);
    PublishProperty(L, *this, "Visible");
}

void TPanel::GetPublished(TPropertyList& L)
{
    TCustomPanel::GetPublished(L);
    PublishPanelProperties(L, *this);
}

void TComboBox::GetPublished(TPropertyList& L)
{
    TCustomComboBox::GetPublished(L);
    PublishComboProperties(L, *this);
}

void TListBox::GetPublished(TPropertyList& L)
{
    TCustomListBox::GetPublished(L);
    PublishListBoxProperties(L, *this);
}

// A label takes the catalog's entries with the colour defaults of a control that blends into its
// parent.
void TLabel::GetPublished(TPropertyList& L)
{
    TCustomLabel::GetPublished(L);
    PublishProperties(L, *this, {"Align", "Alignment", "Anchors", "AutoSize", "BiDiMode", "Caption", "Color",
                                 "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled", "FocusControl",
                                 "Font", "ParentBiDiMode", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu",
                                 "ShowAccelChar", "ShowHint", "Transparent", "Layout", "Visible", "WordWrap"});
    L.Find("Color")->SetDefault(std::int64_t(std::int32_t(std::uint32_t(clBtnFace))));
    // A default must be the value a new control has. A property at its default is left out, and a
    // read then leaves what the constructor set, so a default that disagrees with the constructor
    // would change the control on its way through a stream.
    L.Find("ParentColor")->SetDefault(1);
}

// No Color or ParentColor is published for a push button. Its font and its caption are.
void TButton::GetPublished(TPropertyList& L)
{
    TButtonControl::GetPublished(L);
    PublishProperties(L, *this, {"Anchors", "BiDiMode", "Cancel", "Caption", "Constraints", "Default", "DragCursor",
                                 "DragKind", "DragMode", "Enabled", "Font", "ModalResult", "ParentBiDiMode",
                                 "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop",
                                 "Visible"});
    L.Find("TabStop")->SetDefault(1);
}

void TCheckBox::GetPublished(TPropertyList& L)
{
    TCustomCheckBox::GetPublished(L);
    // Both Checked and State are listed, but the catalog stores just State for a check box, so the
    // two can't contradict each other in what is written.
    PublishProperties(L, *this, {"Alignment", "AllowGrayed", "Anchors", "BiDiMode", "Caption", "Checked", "Color",
                                 "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                                 "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
                                 "PopupMenu", "ShowHint", "State", "TabOrder", "TabStop", "Visible"});
    L.Find("Color")->SetDefault(std::int64_t(std::int32_t(std::uint32_t(clBtnFace))));
    L.Find("ParentColor")->SetDefault(1);  // as a new one has it
    L.Find("TabStop")->SetDefault(1);
}

// Checked is stored here, as a radio button has no State beside it.
void TRadioButton::GetPublished(TPropertyList& L)
{
    TButtonControl::GetPublished(L);
    PublishProperties(L, *this, {"Anchors", "BiDiMode", "Caption", "Checked", "Color", "Constraints", "Ctl3D",
                                 "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "ParentBiDiMode",
                                 "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint",
                                 "TabOrder", "TabStop", "Visible"});
    L.Find("Color")->SetDefault(std::int64_t(std::int32_t(std::uint32_t(clBtnFace))));
    L.Find("ParentColor")->SetDefault(1);  // as a new one has them
    L.Find("TabStop")->SetDefault(1);
}

void TGroupBox::GetPublished(TPropertyList& L)
{
    TCustomGroupBox::GetPublished(L);
    PublishProperties(L, *this, {"Align", "Anchors", "BiDiMode", "Caption", "Color", "Constraints", "Ctl3D",
                                 "DockSite", "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "ParentBiDiMode",
                                 "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint",
                                 "TabOrder", "TabStop", "Visible"});
    L.Find("Color")->SetDefault(std::int64_t(std::int32_t(std::uint32_t(clBtnFace))));
    L.Find("ParentColor")->SetDefault(1);  // as a new one has it
}

// A form starts from the catalog's entries and then undoes the tests that ask about a parent,
// since it is usually the root and follows none.
void TCustomForm::GetPublished(TPropertyList& L)
{
    TWinControl::GetPublished(L);
    PublishProperties(L, *this, {"ActiveControl", "BiDiMode", "BorderStyle", "Caption", "Color", "Constraints",
                                 "Ctl3D", "Font", "FormStyle", "HelpContext", "Hint", "KeyPreview", "Menu",
                                 "ParentBiDiMode", "PopupMenu", "Position", "ShowHint", "WindowMenu"});
    L.Find("Color")->SetDefault(std::int64_t(std::int32_t(std::uint32_t(clBtnFace))));
    // Without a stored test, the default alone decides. The catalog's test could leave out a
    // form's colour because of its ParentColor flag, which this list doesn't publish and a read
    // could not restore.
    L.Find("Color")->Stored = nullptr;
    // Removes the ParentFont condition for the same reason. Which values of the font are written
    // is left to the font's own tests.
    L.Find("Font")->Stored = nullptr;
    // SetDefault returns the entry, so the test can be removed in the same statement. A form's
    // ShowHint is then written when it is True, whatever ParentShowHint says.
    L.Find("ShowHint")->SetDefault(0).Stored = nullptr;  // a form takes no parent's
}

// ---------------------------------------------------------------- other platform controls

namespace {

// The casts of the catalog's colour defaults under one name: a colour with its top bit set becomes
// a negative 64-bit number, as it does there.
constexpr std::int64_t ColorDefault(TColor c) { return std::int64_t(std::int32_t(std::uint32_t(c))); }

// What every control shows beside its bounds: its side, anchors, state and hint.
void PublishControlBasics(TPropertyList& L, TControl& C)
{
    // The controls below begin with these and add their own. One that normally stands at a side,
    // such as a splitter or a status bar, changes the default of Align afterwards.
    PublishProperties(L, C, {"Align", "Anchors", "Enabled", "Hint", "ParentShowHint", "ShowHint", "Visible"});
}

}  // namespace

// Starts at the left side with a minimum of 30 for what it resizes. ParentColor keeps the
// catalog's default of 0.
void TSplitter::GetPublished(TPropertyList& L)
{
    TGraphicControl::GetPublished(L);
    PublishControlBasics(L, *this);
    L.Find("Align")->SetDefault(alLeft);
    PublishProperties(L, *this, {"Color", "ParentColor"});
    L.Find("Color")->SetDefault(ColorDefault(clBtnFace));
    published::Int(L, "MinSize", this, &TSplitter::MinSize, &TSplitter::SetMinSize).SetDefault(30);
}

// Shape and Style are numbered from 0 in lists of their own. The bs of their names has nothing to
// do with the border styles above.
void TBevel::GetPublished(TPropertyList& L)
{
    TGraphicControl::GetPublished(L);
    PublishControlBasics(L, *this);
    published::Enum(L, "Shape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"},
                    this, &TBevel::Shape, &TBevel::SetShape)
        .SetDefault(bsBox);
    published::Enum(L, "Style", {"bsLowered", "bsRaised"}, this, &TBevel::Style, &TBevel::SetStyle).SetDefault(bsLowered);
}

void TImage::GetPublished(TPropertyList& L)
{
    TGraphicControl::GetPublished(L);
    PublishControlBasics(L, *this);
    // Taken from the catalog, where an image is the third class tried for AutoSize and is the one
    // with a default of off.
    PublishProperty(L, *this, "AutoSize");
    published::Bool(L, "Center", this, &TImage::Center, &TImage::SetCenter).SetDefault(0);
    L.Object("Picture", [this] { return static_cast<TPersistent*>(Picture()); });
    published::Bool(L, "Stretch", this, &TImage::Stretch, &TImage::SetStretch).SetDefault(0);
    // Published here because the catalog's Transparent covers labels and speed buttons and would
    // throw for an image.
    published::Bool(L, "Transparent", this, &TImage::Transparent, &TImage::SetTransparent).SetDefault(0);
}

void TDateTimePicker::GetPublished(TPropertyList& L)
{
    TCustomControl::GetPublished(L);
    PublishControlBasics(L, *this);
    PublishProperties(L, *this, {"Color", "ParentColor", "Font", "ParentFont", "TabOrder", "TabStop"});
    L.Find("TabStop")->SetDefault(1);
    published::Enum(L, "Kind", {"dtkDate", "dtkTime"}, this, &TDateTimePicker::Kind, &TDateTimePicker::SetKind)
        .SetDefault(dtkDate);
    published::Enum(L, "DateMode", {"dmComboBox", "dmUpDown"}, this, &TDateTimePicker::DateMode,
                    &TDateTimePicker::SetDateMode)
        .SetDefault(dmComboBox);
    // The check box is hidden by default, while Checked starts at 1: a picker without a check box
    // counts as checked.
    published::Bool(L, "ShowCheckbox", this, &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox)
        .SetDefault(0);
    published::Bool(L, "Checked", this, &TDateTimePicker::Checked, &TDateTimePicker::SetChecked).SetDefault(1);
}

// The column widths and row heights are not in this list. TCustomGrid::DefineProperties stores
// them, and its lists rely on the counts published here.
void TDrawGrid::GetPublished(TPropertyList& L)
{
    TCustomGrid::GetPublished(L);
    PublishControlBasics(L, *this);
    PublishProperties(L, *this, {"BorderStyle", "Color", "ParentColor", "FixedColor", "Font", "ParentFont",
                                 "ScrollBars", "TabOrder", "TabStop"});
    L.Find("TabStop")->SetDefault(1);
    // The counts before the fixed ones, which must stay below them.
    published::Int(L, "ColCount", this, &TCustomGrid::ColCount, &TCustomGrid::SetColCount).SetDefault(5);
    published::Int(L, "RowCount", this, &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).SetDefault(5);
    published::Int(L, "DefaultColWidth", this, &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth)
        .SetDefault(64);
    published::Int(L, "DefaultRowHeight", this, &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight)
        .SetDefault(24);
    // For a grid of 10 columns with 6 fixed, the count of 10 is already set here. Read first, the
    // 6 would meet the default of 5 columns and could not stay below it.
    published::Int(L, "FixedCols", this, &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).SetDefault(1);
    published::Int(L, "FixedRows", this, &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).SetDefault(1);
    PublishProperty(L, *this, "Options");
}

// Adds the mask and the side to what an edit shows. Text comes with the edit's list, which is why
// the mask has to be published before that list.
void TMaskEdit::GetPublished(TPropertyList& L)
{
    TCustomMaskEdit::GetPublished(L);
    // The mask first: it shapes the text.
    PublishProperty(L, *this, "EditMask");
    PublishProperty(L, *this, "Align");
    PublishEditProperties(L, *this);
}

void TPageControl::GetPublished(TPropertyList& L)
{
    TCustomTabControl::GetPublished(L);
    PublishControlBasics(L, *this);
    PublishProperties(L, *this, {"Font", "ParentFont", "TabOrder", "TabStop"});
    L.Find("TabStop")->SetDefault(1);
    // A link: resolved once the sheets are read. None is written where there are sheets, which
    // a read would otherwise make the first one active.
    L.Component("ActivePage", [this] { return static_cast<TComponent*>(ActivePage()); },
                [this](TComponent* c) { SetActivePage(dynamic_cast<TTabSheet*>(c)); })
        .SetStored([this] { return ActivePage() || PageCount() > 0; });
}

// Passes on the sheets by their place in pages_, which can differ from their order among the child
// controls. A read adds the pages as they come, so this order is the one that is restored.
// Controls that are not its pages follow.
void TPageControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
{
    for (TTabSheet* s : std::vector<TTabSheet*>(pages_))
        if (s->Owner() == Root && !s->IsSubComponent()) Proc(s);
    // The base walk meets the sheets again among the child controls. The filter drops those that
    // are pages of this control, so each is passed once. Capturing Proc by reference is enough, as
    // the filter is used within this call.
    TWinControl::GetChildren(
        [this, &Proc](TComponent* c) {
            auto* s = dynamic_cast<TTabSheet*>(c);
            // A sheet standing here without being one of this control's pages was not passed by
            // the loop above, so it goes through as an ordinary child.
            if (!s || s->PageControl() != this) Proc(c);
        },
        Root);
}

// A page control takes the sheet into its pages and not merely as a child. Under any other parent,
// a sheet is placed like an ordinary control.
void TTabSheet::SetParentComponent(TComponent* Parent)
{
    if (auto* p = dynamic_cast<TPageControl*>(Parent)) SetPageControl(p);
    else TWinControl::SetParentComponent(Parent);
}

// A sheet is hidden whenever another page is active, so a stored Visible would record the page
// shown at the time and not a setting. TabVisible is the lasting choice and is stored.
void TTabSheet::GetPublished(TPropertyList& L)
{
    TWinControl::GetPublished(L);
    // The page control places and shows its sheets: no side or visibility of their own.
    PublishProperties(L, *this, {"Caption", "Enabled", "Font", "ParentFont", "Hint", "ParentShowHint", "ShowHint"});
    published::Bool(L, "Highlighted", this, &TTabSheet::Highlighted, &TTabSheet::SetHighlighted).SetDefault(0);
    published::Int(L, "ImageIndex", this, &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).SetDefault(0);
    published::Bool(L, "TabVisible", this, &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).SetDefault(1);
}

// Publishes the tab settings that a page control's list leaves out. Here the tabs are a list of
// strings, where a page control has sheets.
void TTabControl::GetPublished(TPropertyList& L)
{
    TCustomTabControl::GetPublished(L);
    PublishControlBasics(L, *this);
    PublishProperties(L, *this, {"Font", "ParentFont", "TabOrder", "TabStop"});
    L.Find("TabStop")->SetDefault(1);
    L.Boolean("HotTrack", HotTrack).SetDefault(0);
    published::Bool(L, "MultiLine", this, &TCustomTabControl::MultiLine, &TCustomTabControl::SetMultiLine).SetDefault(0);
    published::Bool(L, "OwnerDraw", this, &TCustomTabControl::OwnerDraw, &TCustomTabControl::SetOwnerDraw).SetDefault(0);
    published::Bool(L, "RaggedRight", this, &TCustomTabControl::RaggedRight, &TCustomTabControl::SetRaggedRight)
        .SetDefault(0);
    L.Boolean("ScrollOpposite", ScrollOpposite).SetDefault(0);
    published::Int(L, "TabHeight", this, &TCustomTabControl::TabHeight, &TCustomTabControl::SetTabHeight).SetDefault(0);
    published::Enum(L, "TabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"}, this, &TCustomTabControl::TabPosition,
                    &TCustomTabControl::SetTabPosition)
        .SetDefault(tpTop);
    // Zero, the default for both the height and the width of tabs, is the value left out of the
    // stream.
    published::Int(L, "TabWidth", this, &TCustomTabControl::TabWidth, &TCustomTabControl::SetTabWidth).SetDefault(0);
    // The tabs before the index that selects among them.
    L.Strings("Tabs", [this] { return &Tabs(); });
    // Written wherever there are tabs: none selected among them stays so.
    published::Int(L, "TabIndex", this, &TCustomTabControl::TabIndex, &TCustomTabControl::SetTabIndex)
        .SetStored([this] { return TabIndex() != -1 || Tabs().Count() > 0; });
}

// The range comes before the position: a position of 150 in a range of 0 to 200 is read when Max
// is already 200, and not while it is still the default of 100.
void TProgressBar::GetPublished(TPropertyList& L)
{
    TWinControl::GetPublished(L);
    PublishControlBasics(L, *this);
    PublishProperties(L, *this, {"Min", "Max", "Orientation", "Position", "Smooth", "Step", "TabOrder", "TabStop"});
}

void TRadioGroup::GetPublished(TPropertyList& L)
{
    TCustomRadioGroup::GetPublished(L);
    PublishControlBasics(L, *this);
    PublishProperties(L, *this, {"Caption", "Color", "ParentColor", "Font", "ParentFont", "TabOrder", "TabStop"});
    L.Find("Color")->SetDefault(ColorDefault(clBtnFace));
    L.Find("ParentColor")->SetDefault(1);  // as a new one has it
    published::Int(L, "Columns", this, &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns).SetDefault(1);
    // The items before the index that checks one of them.
    L.Strings("Items", [this] { return static_cast<base::TStrings*>(&Items()); });
    // -1, no item checked, is the default and is left out.
    published::Int(L, "ItemIndex", this, &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex).SetDefault(-1);
}

void TRichEdit::GetPublished(TPropertyList& L)
{
    TCustomRichEdit::GetPublished(L);
    PublishControlBasics(L, *this);
    PublishProperties(L, *this, {"Color", "ParentColor", "Font", "ParentFont", "TabOrder", "TabStop"});
    L.Find("TabStop")->SetDefault(1);
    // This and the three entries below use the accessors of TCustomRichEdit instead of the
    // catalog's entries. WordWrap differs from the label's in its default too: it is on here.
    published::Enum(L, "BorderStyle", {"bsNone", "bsSingle"}, this, &TCustomRichEdit::BorderStyle,
                    &TCustomRichEdit::SetBorderStyle)
        .SetDefault(bsSingle);
    published::Bool(L, "HideSelection", this, &TCustomRichEdit::HideSelection, &TCustomRichEdit::SetHideSelection)
        .SetDefault(1);
    published::Bool(L, "ReadOnly", this, &TCustomRichEdit::ReadOnly, &TCustomRichEdit::SetReadOnly).SetDefault(0);
    published::Bool(L, "WordWrap", this, &TCustomRichEdit::WordWrap, &TCustomRichEdit::SetWordWrap).SetDefault(1);
}

void TScrollBar::GetPublished(TPropertyList& L)
{
    TCustomControl::GetPublished(L);
    PublishControlBasics(L, *this);
    PublishProperties(L, *this, {"TabOrder", "TabStop"});
    L.Find("TabStop")->SetDefault(1);
    // Read after the bounds: the bar keeps the size it was written with.
    L.Enumeration("Kind", {"sbHorizontal", "sbVertical"}, [this] { return int(Kind()); },
                  [this](int v) {
                      // Both sides are kept before SetKind runs, since turning the bar may change
                      // its size. A vertical bar stored as 17 by 120 has its bounds read first.
                      // SetBounds then gives the 17 by 120 back, at the position that holds after
                      // the turn.
                      const int w = Width(), h = Height();
                      SetKind(TScrollBarKind(v));
                      SetBounds(Left(), Top(), w, h);
                  })
        .SetDefault(sbHorizontal);
    // LargeChange and SmallChange are plain fields that depend on nothing else, so their place in
    // the order is free.
    L.Integer("LargeChange", LargeChange).SetDefault(1);
    // The range before the page and the position kept within them.
    published::Int(L, "Min", this, &TScrollBar::Min, &TScrollBar::SetMin).SetDefault(0);
    published::Int(L, "Max", this, &TScrollBar::Max, &TScrollBar::SetMax).SetDefault(100);
    published::Int(L, "PageSize", this, &TScrollBar::PageSize, &TScrollBar::SetPageSize).SetDefault(0);
    // Last of the four that depend on each other. With a range of 0 to 500, a position of 300 read
    // before Max would meet the default limit of 100.
    published::Int(L, "Position", this, &TScrollBar::Position, &TScrollBar::SetPosition).SetDefault(0);
    L.Integer("SmallChange", SmallChange).SetDefault(1);
}

void TSpeedButton::GetPublished(TPropertyList& L)
{
    TGraphicControl::GetPublished(L);
    PublishControlBasics(L, *this);
    // Glyph stands before NumGlyphs, which says how that picture is divided, and GroupIndex and
    // AllowAllUp before Down, so that a button is pressed when its group is already known.
    PublishProperties(L, *this, {"Caption", "Color", "ParentColor", "Font", "ParentFont", "Flat", "Glyph", "NumGlyphs",
                                 "Layout", "Margin", "Spacing", "Transparent", "GroupIndex", "AllowAllUp", "Down"});
    L.Find("Color")->SetDefault(ColorDefault(clBtnFace));
    L.Find("ParentColor")->SetDefault(1);  // as a new one has it
}

// Stands at the bottom by default, with a size grip. SimpleText has no default set here, unlike
// the flags beside it.
void TStatusBar::GetPublished(TPropertyList& L)
{
    TWinControl::GetPublished(L);
    PublishControlBasics(L, *this);
    L.Find("Align")->SetDefault(alBottom);
    PublishProperties(L, *this, {"Color", "ParentColor", "Font", "ParentFont"});
    L.Find("Color")->SetDefault(ColorDefault(clBtnFace));
    published::Bool(L, "SimplePanel", this, &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).SetDefault(0);
    published::Str(L, "SimpleText", this, &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    published::Bool(L, "SizeGrip", this, &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).SetDefault(1);
}

// The nodes are not in this list: TCustomTreeView::DefineProperties stores them as Items.
void TTreeView::GetPublished(TPropertyList& L)
{
    TCustomTreeView::GetPublished(L);
    PublishProperties(L, *this, {"Align", "Anchors", "Color", "Constraints", "Ctl3D", "Enabled", "Font", "Hint",
                                 "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint",
                                 "TabOrder", "TabStop", "Visible"});
    L.Find("TabStop")->SetDefault(1);
    L.Boolean("HotTrack", HotTrack).SetDefault(0);
    L.Integer("Indent", [this] { return std::int64_t(Indent()); }, Within(0, 10000, [this](int v) { SetIndent(v); }))
        .SetDefault(19);
    L.Boolean("RowSelect", RowSelect).SetDefault(0);
    published::Bool(L, "ShowButtons", this, &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons).SetDefault(1);
    published::Bool(L, "ShowLines", this, &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines).SetDefault(1);
    published::Bool(L, "ShowRoot", this, &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot).SetDefault(1);
    L.Boolean("ToolTips", ToolTips).SetDefault(0);
}

// A timer is a component and no control, so its list starts from TComponent and has no bounds.
void TTimer::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    published::Bool(L, "Enabled", this, &TTimer::Enabled, &TTimer::SetEnabled).SetDefault(1);
    // The range keeps the value from 0 to the largest int, so the cast to UINT doesn't change it.
    L.Integer("Interval", [this] { return std::int64_t(Interval()); }, Within(0, INT32_MAX, [this](int v) { SetInterval(UINT(v)); }))
        .SetDefault(1000);
}

// Looks for the list by searching: the first action list of the same owner that holds this action
// is its parent. An action without an owner, or held only by a list of another owner, has none,
// and a form then writes it as a component of its own. Each call goes through the owner's lists
// again.
TComponent* TBasicAction::GetParentComponent() const
{
    if (!Owner()) return nullptr;
    for (int i = 0; i < Owner()->ComponentCount(); ++i)
        if (auto* list = dynamic_cast<TActionList*>(Owner()->Components(i)))
            for (int j = 0; j < list->ActionCount(); ++j)
                if (list->Actions(j) == this) return list;
    return nullptr;
}

// Joins the list the action was read under. Another kind of parent is ignored.
void TBasicAction::SetParentComponent(TComponent* Parent)
{
    if (auto* list = dynamic_cast<TActionList*>(Parent)) list->Add(this);
}

// Asks each action for its parent as well: an action held by two lists of one owner counts as a
// child of the first, so it is passed once. The loop runs over a copy, in case Proc changes the
// list.
void TActionList::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
{
    for (TBasicAction* a : std::vector<TBasicAction*>(actions_))
        if (a->Owner() == Root && !a->IsSubComponent() && a->GetParentComponent() == this) Proc(a);
}

void TAction::GetPublished(TPropertyList& L)
{
    TBasicAction::GetPublished(L);
    // Caption, Checked and Hint are plain fields. Enabled goes through its setter, which may have
    // more to do.
    L.String("Caption", Caption);
    L.Boolean("Checked", Checked).SetDefault(0);
    published::Bool(L, "Enabled", this, &TAction::Enabled, &TAction::SetEnabled).SetDefault(1);
    L.String("Hint", Hint);
}

// ---------------------------------------------------------------- menus

void TMenu::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
{
    // The menu keeps its entries under an item of its own, items_. That item is not passed on: its
    // children are given as the menu's, and SetParentComponent of a menu item puts them back under
    // it.
    for (int i = 0; i < items_->Count(); ++i)
        if (items_->Items(i)->Owner() == Root) Proc(items_->Items(i));
}

void TMenu::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    // A link to an image list. A component of another class gives null in the cast, which leaves
    // the menu without images.
    L.Component("Images", [this] { return static_cast<TComponent*>(Images()); },
                [this](TComponent* c) { SetImages(dynamic_cast<TImageList*>(c)); });
    L.Boolean("OwnerDraw", [this] { return OwnerDraw(); }, [this](bool v) { SetOwnerDraw(v); }).SetDefault(0);
}

void TPopupMenu::GetPublished(TPropertyList& L)
{
    TMenu::GetPublished(L);
    L.Enumeration("Alignment", {"paLeft", "paRight", "paCenter"}, [this] { return int(Alignment); },
                  [this](int v) { Alignment = TPopupAlignment(v); })
        .SetDefault(paLeft);
    L.Boolean("AutoPopup", AutoPopup).SetDefault(1);
}

// Gives the items of a submenu, one level at a time. Each of these answers for its own children in
// turn, so the whole tree is written. The walk is over a copy of items_.
void TMenuItem::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
{
    for (TMenuItem* item : std::vector<TMenuItem*>(items_))
        if (item->Owner() == Root) Proc(item);
}

// Read directly under a menu, an item goes to the menu's own root item. Read under another item,
// it becomes part of that one's submenu. Any other parent is ignored.
void TMenuItem::SetParentComponent(TComponent* Parent)
{
    if (auto* menu = dynamic_cast<TMenu*>(Parent)) menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Parent)) item->Add(this);
}

void TMenuItem::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Boolean("AutoCheck", AutoCheck).SetDefault(0);
    L.Enumeration("Break", kBreaks, [this] { return int(Break()); }, [this](int v) { SetBreak(TMenuBreak(v)); })
        .SetDefault(mbNone);
    L.String("Caption", [this] { return Caption(); }, [this](const std::string& v) { SetCaption(v); });
    L.Boolean("Checked", [this] { return Checked(); }, [this](bool v) { SetChecked(v); }).SetDefault(0);
    L.Boolean("Default", [this] { return Default(); }, [this](bool v) { SetDefault(v); }).SetDefault(0);
    L.Boolean("Enabled", [this] { return Enabled(); }, [this](bool v) { SetEnabled(v); }).SetDefault(1);
    // Limited to what an unsigned byte holds, 0 to 255.
    L.Integer("GroupIndex", [this] { return std::int64_t(GroupIndex()); }, Within(0, 255, [this](int v) { SetGroupIndex(v); }))
        .SetDefault(0);
    L.String("Hint", Hint);
    L.Integer("ImageIndex", [this] { return std::int64_t(ImageIndex()); }, [this](std::int64_t v) { SetImageIndex(int(v)); })
        .SetDefault(-1);
    L.Boolean("RadioItem", [this] { return RadioItem(); }, [this](bool v) { SetRadioItem(v); }).SetDefault(0);
    // otUWord marks an unsigned 16-bit number, so a shortcut with its top bit set stays positive.
    // Zero, the default, is left out.
    L.Integer("ShortCut", [this] { return std::int64_t(ShortCut()); }, [this](std::int64_t v) { SetShortCut(TShortCut(v)); },
              otUWord)
        .SetDefault(0);
    L.Integer("Tag", [this] { return std::int64_t(Tag); }, [this](std::int64_t v) { Tag = long(v); }).SetDefault(0);
    L.Boolean("Visible", [this] { return Visible(); }, [this](bool v) { SetVisible(v); }).SetDefault(1);
}

// ---------------------------------------------------------------- image lists

void TImageList::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    // SetSize takes both sides, so each entry passes the other one as it stands. For a list of 32
    // by 32 starting at 16 by 16, the height read makes it 16 wide and 32 high, and the width read
    // then makes it 32 by 32.
    L.Integer("Height", [this] { return std::int64_t(Height()); },
              Within(1, 4096, [this](int v) { SetSize(Width(), v); }))
        .SetDefault(16);
    L.Integer("Width", [this] { return std::int64_t(Width()); }, Within(1, 4096, [this](int v) { SetSize(v, Height()); }))
        .SetDefault(16);
}

namespace {

// Four bytes as they lie in memory. ReadInt takes them back in the same way, so the two must be
// changed together.
void WriteInt(TStream& s, std::int32_t v) { s.WriteBuffer(&v, sizeof v); }

// Reads what WriteInt wrote and refuses a number outside lo to hi, both allowed. The image reader
// uses it for counts and lengths before it makes room for them.
std::int32_t ReadInt(TStream& s, std::int32_t lo, std::int32_t hi)
{
    std::int32_t v = 0;
    s.ReadBuffer(&v, sizeof v);
    if (v < lo || v > hi) throw EReadError("Invalid property value");
    return v;
}

}  // namespace

// The images in order, each as its BMP bytes, its transparency (flag, mode, fixed colour)
// and its alpha values (none when it has none). Read, they replace the list's images; an
// image of another size than the list's is refused.
void TImageList::DefineProperties(TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "Bitmap",
        [this](TStream& s) {
            // The images gather here and replace images_ at the very end. An error in the fifth of
            // ten leaves the list with the images it had.
            std::vector<Entry> read;
            const int count = ReadInt(s, 0, 100000);
            // Widened before multiplying, so the product is not formed in int.
            const std::size_t pixels = std::size_t(width_) * std::size_t(height_);
            for (int i = 0; i < count; ++i) {
                // The length is checked before the buffer is made: from 1 byte to 67108864 (64 <<
                // 20), which bounds what a wrong length can ask for.
                std::string bytes(std::size_t(ReadInt(s, 1, 64 << 20)), '\0');
                s.ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
                Entry e;
                e.image = std::make_unique<TBitmap>();
                // The bitmap loads from a stream holding just its own bytes. The outer stream has
                // already moved past them, so it stands at the next number however much of them
                // the loader uses.
                std::istringstream in(bytes);
                e.image->LoadFromStream(in);
                if (e.image->Width() != width_ || e.image->Height() != height_) throw EReadError("Invalid property value");
                // From here on the order must be the writer's: flag, mode, colour, count of alpha
                // values, alpha values. The numbers carry no marks that would reveal a mix-up.
                const bool transparent = ReadInt(s, 0, 1) != 0;
                const auto mode = TTransparentMode(ReadInt(s, tmAuto, tmFixed));
                // Read whatever the mode is, since the writer puts a number here in either case.
                // Any 32-bit value is accepted.
                const std::int32_t color = ReadInt(s, INT32_MIN, INT32_MAX);
                e.image->SetTransparentMode(mode);
                // Setting the colour in the automatic mode would give the image a fixed colour it
                // was not stored with, so the 0 written in that case is passed over.
                if (mode == tmFixed) e.image->SetTransparentColor(TColor(color));
                e.image->SetTransparent(transparent);
                // No alpha values, or one byte for each pixel: an image of 16 by 16 has 0 or 256,
                // and 100 is refused by the next line. At the largest published size, 4096 by
                // 4096, the count is 16777216 and fits the cast.
                const std::size_t alpha = std::size_t(ReadInt(s, 0, std::int32_t(pixels)));
                if (alpha != 0 && alpha != pixels) throw EReadError("Invalid property value");
                e.alpha.resize(alpha);
                if (alpha) s.ReadBuffer(e.alpha.data(), std::int64_t(alpha));
                read.push_back(std::move(e));
            }
            images_ = std::move(read);
            // Announced once, when the whole new set is in place.
            Changed();
        },
        [this](TStream& s) {
            // The count goes first and then one record for each image. The reader above follows
            // these steps one by one, so a change here needs the same change there.
            WriteInt(s, std::int32_t(images_.size()));
            for (const Entry& e : images_) {
                // The image is written to memory first, because its length has to stand before its
                // bytes and is known only afterwards.
                std::ostringstream out;
                e.image->SaveToStream(out);
                const std::string bytes = out.str();
                WriteInt(s, std::int32_t(bytes.size()));
                s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
                WriteInt(s, e.image->Transparent());
                WriteInt(s, e.image->TransparentMode());
                // A 0 holds the place when the colour is not fixed, so that the records keep the
                // same order of numbers in both modes.
                WriteInt(s, e.image->TransparentMode() == tmFixed ? std::int32_t(e.image->TransparentColor()) : 0);
                // Zero for an image without alpha values: the count is written even then, as the
                // reader expects it.
                WriteInt(s, std::int32_t(e.alpha.size()));
                if (!e.alpha.empty()) s.WriteBuffer(e.alpha.data(), std::int64_t(e.alpha.size()));
            }
        },
        !images_.empty());
}

// ---------------------------------------------------------------- registration

void RegisterPlatformClasses()
{
    // A stream holds class names, and reading makes the components from them, so a class that can
    // be written must stand in one of these calls to be read again. A new control needs its entry
    // here beside its published list.
    RegisterComponentClasses<TPanel, TEdit, TComboBox, TListBox, TLabel, TButton, TCheckBox, TRadioButton, TGroupBox,
                             TForm, TMainMenu, TPopupMenu, TMenuItem, TImageList>();
    // The bases a user may make too: what a stream holds, it reads.
    RegisterComponentClasses<TComponent, TWinControl, TCustomControl, TCustomPanel>();
    // Components the program places on its forms: written with a form, read with it.
    RegisterComponentClasses<TTreeView, TToolBar, TToolButton, TOpenDialog, TSaveDialog, TColorDialog, TFindDialog,
                             TReplaceDialog, TOpenPictureDialog, TSavePictureDialog, TBrowseFolderDialog>();
    // Mostly the classes whose lists stand in the second half of this file. Page controls and tab
    // sheets are both here, as are action lists and actions: a child is made from its own name,
    // not by its parent.
    RegisterComponentClasses<TActionList, TAction, TBevel, TBitBtn, TDateTimePicker, TDrawGrid, TStringGrid, TImage,
                             TPageControl, TTabSheet, TTabControl, TProgressBar, TRadioGroup, TRichEdit, TScrollBar,
                             TSpeedButton, TSplitter, TStatusBar, TTimer, TMaskEdit>();
}

namespace {
// A namespace-level object, built while the program starts: it hands the function over without a
// call from anywhere else. It exists for that effect, and its name is not used again here.
const TRegisterAtStart registrar(RegisterPlatformClasses);
}  // namespace

}  // namespace platform
