/*
 * Adds the backdrop first, then the text that the opener has set.
 */
#include "online/OnlineLoungeConnecting_Layer.h"

#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

void OnlineLoungeConnecting_Layer::SetUp()
{
    AddBackdrop(*this);
    AddObject(MakeCentredText(text));
}

}  // namespace Kw::Scenes
