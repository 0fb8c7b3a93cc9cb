#pragma once
// A chart whose back wall and title shadow are see-through: they blend through pictures.
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartTitles.h"

namespace charttest {

inline void SeeThrough(chart::TChart& c)
{
    c.BackWall().SetTransparency(50);
    c.SetView3DWalls(true);
    c.Title().SetText({"A see-through shadow"});
    c.Title().SetTransparent(false);
    c.Title().SetShadowSize(6);
    c.Title().Shadow()->SetTransparency(50);
}

}  // namespace charttest
