#pragma once

#include <string>

// The labels and descriptions of the options screen's rows, from the text table.
namespace OptionMenuText {

std::u16string GraphicsQuality();
std::u16string GraphicsQualityDesc();
std::u16string VolumeBGM();
std::u16string VolumeBGMDesc();
std::u16string VolumeSE();
std::u16string VolumeSEDesc();
std::u16string VolumeVoice();
std::u16string VolumeVoiceDesc();

}  // namespace OptionMenuText
