// Chart tools and the chart's tool list.
#include "widgets/chart/ChartTools.h"

#include <algorithm>

#include "platform/Streaming.h"
#include "widgets/chart/ChartAxis.h"

namespace chart {

// ---------------------------------------------------------------- the chart's side

TChartTools& TCustomAxisPanel::ToolList()
{
    // The list is made on first request, so code that only wants to know whether tools exist must
    // test for it instead of calling this.
    if (!tools_) tools_ = new TChartTools(this);
    return *tools_;
}

void TCustomAxisPanel::DestroyTools()
{
    if (!tools_) return;
    // Axis tools drop their axes while every tool is still alive. The pointer is cleared only
    // after the delete, so that each dying tool can still find the list and leave it.
    tools_->ReleaseAxes();
    delete tools_;
    tools_ = nullptr;
}

void TCustomAxisPanel::BroadcastToolEvent(TChartToolEvent event)
{
    if (!tools_) return;
    // Goes by index and reads Count again each round, since a tool's handler may change the list
    // and would invalidate iterators.
    for (int i = 0; i < tools_->Count(); ++i)
        if (TChartCustomTool* t = tools_->Get(i); t->Active()) t->ChartEvent(event);
}

// ---------------------------------------------------------------- tools

TChartCustomTool::~TChartCustomTool()
{
    if (TCustomAxisPanel* c = ParentChart()) {
        c->RemoveListener(this);
        // The test keeps a dying tool from creating a new list through ToolList just to leave it.
        if (c->HasTools()) c->ToolList().Leave(this);
    }
}

void TChartCustomTool::SetParentChart(TCustomAxisPanel* chart)
{
    TCustomAxisPanel* old = ParentChart();
    if (chart == old) return;
    if (old) {
        old->RemoveListener(this);
        old->ToolList().Leave(this);
        // Only a tool taken off without a new chart redraws the old one here.
        if (!chart) old->Invalidate();
    }
    TCustomChartElement::SetParentChart(chart);
    if (chart) {
        chart->ToolList().Join(this);
        chart->Listeners.Add(this);
    }
}

void TChartCustomTool::ReceiveChartEvent(TChartEvent& event)
{
    if (!Active()) return;
    auto* m = dynamic_cast<TChartMouseMessage*>(&event);
    if (!m) return;
    // Anything that is neither down nor up counts as a move.
    const TChartMouseEvent kind = m->Event == meDown ? cmeDown : m->Event == meUp ? cmeUp : cmeMove;
    ChartMouseEvent(kind, m->Button, m->Shift, m->X, m->Y);
}

void TChartCustomToolSeries::SetSeries(TChartSeries* s)
{
    if (s == series_) return;
    watch_.Unwatch(series_);
    series_ = s;
    watch_.Watch(s);
}

TChartAxis* TChartCustomToolSeries::GetHorizAxis() const
{
    if (series_) return series_->ActiveHorizAxis();
    return ParentChart() ? &ParentChart()->BottomAxis() : nullptr;
}

TChartAxis* TChartCustomToolSeries::GetVertAxis() const
{
    if (series_) return series_->ActiveVertAxis();
    return ParentChart() ? &ParentChart()->LeftAxis() : nullptr;
}

void TChartCustomToolAxis::SetAxis(TChartAxis* a)
{
    if (a == axis_) return;
    watch_.Unwatch(axis_);
    axis_ = a;
    watch_.Watch(a);
    // Giving the tool no axis also takes it off its chart. ForgetAxis is the gentler way: it drops
    // the axis and leaves the tool where it is.
    SetParentChart(a ? a->ParentChart() : nullptr);
    Repaint();
}

void TChartCustomToolAxis::ForgetAxis()
{
    if (!axis_) return;
    watch_.Unwatch(axis_);
    axis_ = nullptr;
    Repaint();
}

int TChartCustomToolAxis::AxisID() const
{
    if (!axis_ || !axis_->ParentChart()) return -1;
    return axis_->ParentChart()->AxisList().IndexOf(axis_);
}

void TChartCustomToolAxis::ReadAxisID(int id)
{
    TCustomAxisPanel* c = ParentChart();
    // The tool needs its chart before the id can be resolved. An id outside the list is ignored
    // and the present axis stays: with 4 axes, 0 to 3 are accepted and 4 is not.
    if (!c || id < 0 || id >= c->AxisList().Count()) return;
    SetAxis(c->AxisList().Get(id));
}

void TChartCustomToolAxis::DefineProperties(platform::TFiler* Filer)
{
    TChartCustomTool::DefineProperties(Filer);
    Filer->DefineProperty(
        "AxisID", [this](platform::TReader& r) { ReadAxisID(r.ReadInteger()); },
        [this](platform::TWriter& w) { w.WriteInteger(AxisID()); }, AxisID() >= 0);
}

// ---------------------------------------------------------------- the list

TChartCustomTool* TChartTools::Add(TChartCustomTool* tool)
{
    // SetParentChart does the joining, and it returns early for a tool already on this chart, so
    // adding twice makes no second entry.
    tool->SetParentChart(chart_);
    return tool;
}

void TChartTools::Clear()
{
    while (!items_.empty()) {
        TChartCustomTool* t = items_.front();
        const std::size_t before = items_.size();
        delete t;  // leaves the list
        // A tool whose parent is not this chart does not remove itself when deleted. Dropping the
        // entry here keeps the loop from deleting it again.
        if (items_.size() == before) items_.erase(items_.begin());
    }
}

int TChartTools::IndexOf(const TChartCustomTool* t) const
{
    const auto it = std::find(items_.begin(), items_.end(), t);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TChartTools::SetActive(bool v)
{
    for (TChartCustomTool* t : items_) t->SetActive(v);
}

// A tool not in the list is no error; nothing is removed.
void TChartTools::Leave(TChartCustomTool* t) { std::erase(items_, t); }

void TChartTools::ReleaseAxes()
{
    for (TChartCustomTool* t : items_)
        if (auto* a = dynamic_cast<TChartCustomToolAxis*>(t)) a->ForgetAxis();
}

}  // namespace chart
