/*
 * Every function asks the TextTable instance anew and returns a string of its own, so nothing is
 * cached here. A row's label sits under a "Menu_Option_" key, and its description under the same
 * key with "_Desc" added.
 */
#include "data/OptionMenuText.h"

#include "data/TextTable.h"

namespace OptionMenuText {

std::u16string GraphicsQuality() { return TextTable::Instance().Get(u"Menu_Option_GraphicsQuality"); }
std::u16string GraphicsQualityDesc() { return TextTable::Instance().Get(u"Menu_Option_GraphicsQuality_Desc"); }
std::u16string VolumeBGM() { return TextTable::Instance().Get(u"Menu_Option_VolumeBGM"); }
std::u16string VolumeBGMDesc() { return TextTable::Instance().Get(u"Menu_Option_VolumeBGM_Desc"); }
std::u16string VolumeSE() { return TextTable::Instance().Get(u"Menu_Option_VolumeSE"); }
std::u16string VolumeSEDesc() { return TextTable::Instance().Get(u"Menu_Option_VolumeSE_Desc"); }
std::u16string VolumeVoice() { return TextTable::Instance().Get(u"Menu_Option_VolumeVoice"); }
std::u16string VolumeVoiceDesc() { return TextTable::Instance().Get(u"Menu_Option_VolumeVoice_Desc"); }

}  // namespace OptionMenuText
