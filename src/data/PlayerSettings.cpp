/*
 * Holds the process's one settings object, built on first use.
 */
#include "data/PlayerSettings.h"

PlayerSettings& PlayerSettings::Instance()
{
    static PlayerSettings settings;
    return settings;
}

std::u16string GetPlayerName()
{
    return PlayerSettings::Instance().name;
}
