/*
 * Gathers the class names the sweep goes through and turns a name into a live object. ClassNames
 * joins the registry's names with the keys of a fixed local table, Factory finds the maker for a
 * name, and Alone calls that maker and keeps the object alive. The registry's share is read when
 * ClassNames runs, so a class registered later is missing from a list already taken. The local
 * table is built once and handed out by reference, while the name list is a new copy on each call.
 */
#pragma once
// The classes the sweep takes: every registered class, and every class a user can make and
// place that no stream names (tools and functions of a chart are registered; dialogs,
// actions, controls of the platform and the widgets' own components are not). Each is made
// by its class name.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Streaming.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Grids.h"
#include "platform/controls/Mask.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FindDialog.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "widgets/chart/ChartColorButton.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/flat/ColorSelectors.h"
#include "widgets/flat/FlatCheckBox.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatColorComboBox.h"
#include "widgets/flat/FlatListBox.h"
#include "widgets/flat/StyleSelectors.h"
#include "widgets/flat/TableSelector.h"
#include "widgets/grid/GrdEdit.h"
#include "widgets/grid/GrdSpin.h"
#include "widgets/html/HtmlLabel.h"
#include "widgets/html/PictureContainer.h"
#include "widgets/html/SysMon.h"
#include "widgets/html/WinXP.h"
#include "widgets/memo/MemoActions.h"
#include "widgets/memo/MemoFind.h"
#include "widgets/memo/MemoSource.h"
#include "widgets/plot/LegendList.h"
#include "widgets/plot/PlotGraph.h"
#include "widgets/plot/SyncSplitter.h"

namespace sweep {

// Gives a maker for one class. T must have a constructor that takes an owner pointer, and T must
// convert to TComponent.
template <class T>
platform::TComponentFactory Maker()
{
    // The return type is spelled out so that the new T leaves as a TComponent pointer; makers of
    // unrelated classes then fit one map. With a null owner, whoever calls the maker has to free
    // the object.
    return [](platform::TComponent* owner) -> platform::TComponent* { return new T(owner); };
}

// The classes a user makes and places, by class name (registered ones are made by the registry).
inline const std::map<std::string, platform::TComponentFactory>& UnregisteredClasses()
{
    using namespace platform;
    // Built on the first call and kept until the program ends, so references and iterators into it
    // stay valid. The compiler does not check a key against the class beside it: a wrong key still
    // builds and makes the wrong object. A key entered twice leaves one entry, without an error.
    static const std::map<std::string, TComponentFactory> m = {
        {"TActionList", Maker<TActionList>()},
        {"TAction", Maker<TAction>()},
        {"TBevel", Maker<TBevel>()},
        {"TBitBtn", Maker<TBitBtn>()},
        {"TDateTimePicker", Maker<TDateTimePicker>()},
        {"TDrawGrid", Maker<TDrawGrid>()},
        {"TStringGrid", Maker<TStringGrid>()},
        {"TImage", Maker<TImage>()},
        {"TPageControl", Maker<TPageControl>()},
        {"TTabSheet", Maker<TTabSheet>()},
        {"TTabControl", Maker<TTabControl>()},
        {"TProgressBar", Maker<TProgressBar>()},
        {"TRadioGroup", Maker<TRadioGroup>()},
        {"TRichEdit", Maker<TRichEdit>()},
        {"TScrollBar", Maker<TScrollBar>()},
        {"TSpeedButton", Maker<TSpeedButton>()},
        {"TSplitter", Maker<TSplitter>()},
        {"TStatusBar", Maker<TStatusBar>()},
        {"TTimer", Maker<TTimer>()},
        {"TToolBar", Maker<TToolBar>()},
        {"TToolButton", Maker<TToolButton>()},
        {"TTreeView", Maker<TTreeView>()},
        {"TMaskEdit", Maker<TMaskEdit>()},
        {"TOpenDialog", Maker<TOpenDialog>()},
        {"TSaveDialog", Maker<TSaveDialog>()},
        {"TOpenPictureDialog", Maker<TOpenPictureDialog>()},
        {"TSavePictureDialog", Maker<TSavePictureDialog>()},
        {"TBrowseFolderDialog", Maker<TBrowseFolderDialog>()},
        {"TColorDialog", Maker<TColorDialog>()},
        {"TFindDialog", Maker<TFindDialog>()},
        {"TReplaceDialog", Maker<TReplaceDialog>()},
        {"THtmlLabel", Maker<html::THtmlLabel>()},
        {"TPictureContainer", Maker<html::TPictureContainer>()},
        {"TWinXP", Maker<html::TWinXP>()},
        {"TSysMon", Maker<html::TSysMon>()},
        {"TExMemoSource", Maker<memo::TExMemoSource>()},
        {"TExMemoFindDialog", Maker<memo::TExMemoFindDialog>()},
        {"TExMemoFindReplaceDialog", Maker<memo::TExMemoFindReplaceDialog>()},
        {"TExMemoCapitalChecker", Maker<memo::TExMemoCapitalChecker>()},
        {"TExMemoCut", Maker<memo::TExMemoCut>()},
        {"TExMemoCopy", Maker<memo::TExMemoCopy>()},
        {"TExMemoPaste", Maker<memo::TExMemoPaste>()},
        {"TExMemoSelectAll", Maker<memo::TExMemoSelectAll>()},
        {"TExMemoUndo", Maker<memo::TExMemoUndo>()},
        {"TExMemoRedo", Maker<memo::TExMemoRedo>()},
        {"TExMemoDelete", Maker<memo::TExMemoDelete>()},
        {"TPlotGraph", Maker<plot::TPlotGraph>()},
        {"TEGLegendList", Maker<plot::TEGLegendList>()},
        {"TSyncSplitter", Maker<plot::TSyncSplitter>()},
        {"TFlatCheckBox", Maker<flat::TFlatCheckBox>()},
        {"TFlatPanel", Maker<flat::TFlatPanel>()},
        {"TFlatCheckListBox", Maker<flat::TFlatCheckListBox>()},
        {"TFlatColorComboBox", Maker<flat::TFlatColorComboBox>()},
        {"TFlatListBox", Maker<flat::TFlatListBox>()},
        {"TExCharacterSelector", Maker<flat::TExCharacterSelector>()},
        {"TExTableSelector", Maker<flat::TExTableSelector>()},
        {"TExColorCubePanel", Maker<flat::TExColorCubePanel>()},
        {"TExColorSpectrumPanel", Maker<flat::TExColorSpectrumPanel>()},
        {"TExGradientDirectionSelector", Maker<flat::TExGradientDirectionSelector>()},
        {"TExTableBorderSelector", Maker<flat::TExTableBorderSelector>()},
        {"TExSpeedButton", Maker<edit::TExSpeedButton>()},
        {"TGrdSpinEdit", Maker<grid::TGrdSpinEdit>()},
        {"TExMaskSpinEdit", Maker<grid::TExMaskSpinEdit>()},
        {"TExTimerSpeedButton", Maker<grid::TExTimerSpeedButton>()},
        {"TGrdEditBtn", Maker<grid::TGrdEditBtn>()},
        {"TGrdUnitEditBtn", Maker<grid::TGrdUnitEditBtn>()},
        {"TChartButton", Maker<chart::TChartButton>()},
        {"TButtonColor", Maker<chart::TButtonColor>()},
    };
    return m;
}

// Registered classes first, then the others.
inline std::vector<std::string> ClassNames()
{
    // Taken as the registry stands at this moment, and in the registry's own order.
    std::vector<std::string> out = platform::RegisteredClassNames();
    // A second copy, because out grows inside the loop: the search below must look at the
    // registry's names only, not at those just added.
    const std::vector<std::string> registered = out;
    // The map is walked in key order, so the added names come out sorted whatever their order in
    // the table: TAction before TActionList. The maker is not needed here, and the cast to void
    // keeps the compiler from warning about it.
    for (const auto& [name, make] : UnregisteredClasses()) {
        (void)make;
        // A name known to both is listed once, at its place among the registered ones. If the
        // registry already held TBevel, the table's TBevel would be passed over.
        if (std::find(registered.begin(), registered.end(), name) == registered.end()) out.push_back(name);
    }
    return out;
}

// Finds the maker of a class by its name. The local table is asked first, so a name present in
// both places is made by the table's maker; other names go to the registry.
inline platform::TComponentFactory Factory(const std::string& cls)
{
    const auto& m = UnregisteredClasses();
    // The maker is returned by value, so the caller does not depend on the iterator.
    if (auto it = m.find(cls); it != m.end()) return it->second;
    return platform::FindClass(cls);
}

// A class that only a form may own, one on each form (the visual-styles marker): a user drops
// it on a form, so the sweep gives each one a form of its own.
inline bool NeedsAFormOfItsOwn(const std::string& cls) { return cls == "TWinXP"; }

// One of the class made alone, as a user gets it: with no owner, or on a form of its own.
class Alone {
public:
    // Ends with c_ pointing at the new object and exactly one of form_ and own_ holding what frees
    // it.
    explicit Alone(const std::string& cls)
    {
        if (NeedsAFormOfItsOwn(cls)) {
            // The form has to exist before the maker runs, since it is passed in as the owner.
            form_ = std::make_unique<platform::TForm>(nullptr);
            // The form owns the object and frees it, so own_ stays empty; putting the pointer
            // there too would give it a second owner.
            c_ = Factory(cls)(form_.get());
        } else {
            // One statement sets both pointers: c_ for reading, own_ for freeing. With no owner
            // passed, nothing else would delete the object.
            own_.reset(c_ = Factory(cls)(nullptr));
        }
    }
    // The pointer is lent, not given: it is valid only while this Alone lives, and the caller must
    // not delete it.
    platform::TComponent* get() const { return c_; }

private:
    // Filled only for a class that needs its own form, and null otherwise.
    std::unique_ptr<platform::TForm> form_;
    std::unique_ptr<platform::TComponent> own_;
    platform::TComponent* c_ = nullptr;
};

}  // namespace sweep
