/*
 * Supplies a fixed set of component class names that tests can compare with the registry or go
 * through one by one. The names are plain strings and no widget header is included, so the
 * compiler does not notice a misspelt or outdated one; only a test that looks the name up can.
 * Classes that exist just as a part of a component, such as TFont or TBands, have no entry here.
 */
#pragma once
// The classes a form can hold, as the headers declare them: kept by hand, not taken from the
// registry, so that a class the program places but no read makes is caught. A class added to
// the registry belongs here too (the every-class run checks that each registered one is
// listed).
#include <string>
#include <vector>

namespace formclasses {

// Returns the same list on each call, by reference, so a caller may keep the reference or
// iterators into it for the life of the program. Being inline, the function shares one list among
// all the sources that include the header.
inline const std::vector<std::string>& Names()
{
    // Built on the first call and constant from then on. A vector keeps whatever it is given: a
    // name entered twice stays twice and a loop would visit it twice, so look for a name before
    // adding it. Nothing in this header depends on the order of the entries.
    static const std::vector<std::string> names = {
        "TAction", "TActionList", "TAreaSeries", "TAxisMarkTool", "TCaseAxisTool", "TBarSeries", "TBevel", "TBitBtn", "TBrowseFolderDialog",
        "TButton", "TButtonColor", "TCapitalCheck", "TChart", "TChartButton", "TChartCustomTool",
        "TChartCustomToolAxis", "TChartCustomToolSeries", "TChartFunction", "TChartMovingFunction", "TChartSeries",
        "TChartSeriesSource", "TCheckBox", "TCircledSeries", "TColorDialog", "TComboBox", "TComboFlat",
        "TComponent", "TCustomBarSeries", "TCustomChart", "TCustomControl", "TCustomLineSeries", "TCustomPanel",
        "TCustomSeries", "TDateTimePicker", "TDrawGrid", "TEGLegendList", "TEdit", "TEditListBox",
        "TExBrushStyleSelector", "TExCharacterSelector", "TExColorCubePanel", "TExColorSelector",
        "TExColorSpectrumPanel", "TExComboBox", "TExEdit", "TExEditBtn", "TExGradientDirectionSelector",
        "TExGridUndoRedo", "TExHTMLMemoStyler", "TExJSMemoStyler", "TExMainMenu", "TExMaskEdit", "TExMaskSpinEdit",
        "TExMemo", "TExMemoCapitalChecker", "TExMemoCopy", "TExMemoCut", "TExMemoDelete", "TExMemoFindDialog",
        "TExMemoFindReplaceDialog", "TExMemoPaste", "TExMemoRedo", "TExMemoSelectAll", "TExMemoSource",
        "TExMemoUndo", "TExMenuFantasyStyler", "TExMenuOfficeStyler", "TExMenuStyler", "TExMoneyEdit",
        "TExPageControl", "TExPanel", "TExPanelGroup", "TExPanelStyler", "TExPenStyleSelector",
        "TExPenWidthSelector", "TExPopupMenu", "TExProgress", "TExRepeatButton", "TExShadowSelector",
        "TExSpeedButton", "TExStringGrid", "TExStringGridCheck", "TExTabSheet", "TExTableBorderSelector",
        "TExTableSelector", "TExTextColorSelector", "TExTimerSpeedButton", "TExToolButton", "TExToolSelector",
        "TExWebMemoStyler", "TFastLineSeries", "TFindDialog", "TFlatCheckBox", "TFlatCheckListBox",
        "TFlatColorComboBox", "TFlatListBox", "TFlatPanel", "TGRDComboBox", "TGRDUniComboBox", "TGrdEditBtn",
        "TGrdSpinEdit", "TGrdUniEdit", "TGrdUnitEditBtn", "TGroupBox", "THTMLImage", "THorizAreaSeries",
        "THorizBarSeries", "THorizLineSeries", "THtmlLabel", "TImage", "TImageList", "TLabel", "TLineSeries",
        "TListBox", "TMainMenu", "TMaskEdit", "TMenuItem", "TMoneyEdit", "TOpenDialog", "TOpenPictureDialog",
        "TPageControl", "TPanel", "TParamTree", "TPictureContainer", "TPieSeries", "TPlotGraph", "TPointSeries",
        "TPopupMenu", "TProgressBar", "TRadioButton", "TRadioGroup", "TReplaceDialog", "TRichEdit", "TSaveDialog",
        "TSavePictureDialog", "TScrollBar", "TSpeedButton", "TSplitter", "TStatusBar", "TStringGrid",
        "TSyncSplitter", "TSysMon", "TTabControl", "TTabSheet", "TTimer", "TToolBar", "TToolButton", "TTreeView",
        "TUnitExEditBtn", "TWinControl", "TWinXP",
    };
    return names;
}

}  // namespace formclasses
