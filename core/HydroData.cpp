/*
 * Brings a used result's numbers back to their declared defaults and empties its curves.
 */
#include "core/HydroData.h"

namespace core {

void HydroData::Reset()
{
    // A field left out of these lists would keep its previous value.
    draught = volume = trim = displacement = 0.0;
    VCB = TCB = LCB = LCF = TCF = 0.0;
    MCT1cm = TPI = KMT = KML = 0.0;
    WPA = I_L = I_T = waterplaneFall = waterplanePointFall = 0.0;
    waterlineMaxY = waterlineMinY = waterlineMaxX = waterlineMinX = 0.0;
    buoyancyCurves.Clear();
    areaCurves.Clear();
}

}  // namespace core
