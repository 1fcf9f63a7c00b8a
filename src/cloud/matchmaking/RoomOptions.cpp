/*
 * Stores the settings for a room to be created, changes a few of them through chained setters and
 * prints them as text. The options are plain state: values are taken as given, with no range or
 * consistency check, and nothing is sent from here.
 */
#include "cloud/matchmaking/RoomOptions.h"

namespace Cloud::Matchmaking {

using Common::JString;

// Lobby name and type, both lifetimes, event suppression, plugins and user id publishing have no
// setter, so they must be given here or by assigning a whole new object.
RoomOptions::RoomOptions(bool isVisible, bool isOpen, uint8_t maxPlayers, const Common::Hashtable& customRoomProperties,
                         const Common::JVector<JString>& propsListedInLobby, const JString& lobbyName, uint8_t lobbyType,
                         int32_t playerTtl, int32_t emptyRoomTtl, bool suppressRoomEvents, const Plugins& plugins,
                         bool publishUserID)
    : isVisible_(isVisible),
      isOpen_(isOpen),
      maxPlayers_(maxPlayers),
      customRoomProperties_(customRoomProperties),
      propsListedInLobby_(propsListedInLobby),
      lobbyName_(lobbyName),
      lobbyType_(lobbyType),
      playerTtl_(playerTtl),
      emptyRoomTtl_(emptyRoomTtl),
      suppressRoomEvents_(suppressRoomEvents),
      plugins_(plugins),
      publishUserID_(publishUserID)
{
}

RoomOptions& RoomOptions::setIsVisible(bool isVisible)
{
    isVisible_ = isVisible;
    // Returning the object itself lets calls be chained, as in
    // options.setIsOpen(false).setMaxPlayers(4).
    return *this;
}

RoomOptions& RoomOptions::setIsOpen(bool isOpen)
{
    isOpen_ = isOpen;
    return *this;
}

RoomOptions& RoomOptions::setMaxPlayers(uint8_t maxPlayers)
{
    maxPlayers_ = maxPlayers;
    return *this;
}

RoomOptions& RoomOptions::setCustomRoomProperties(const Common::Hashtable& properties)
{
    // Replaces the earlier table as a whole; to add one property, pass a table that also has the
    // old ones.
    customRoomProperties_ = properties;
    return *this;
}

RoomOptions& RoomOptions::setPropsListedInLobby(const Common::JVector<JString>& properties)
{
    propsListedInLobby_ = properties;
    return *this;
}

JString& RoomOptions::toString(JString& out, bool withTypes) const
{
    out += u"{isVisible=";
    out += isVisible_;
    out += u", isOpen=";
    out += isOpen_;
    out += u", maxPlayers=";
    out += maxPlayers_;
    out += u", customRoomProperties=";
    customRoomProperties_.toString(out, withTypes);
    out += u", propsListedInLobby=";
    propsListedInLobby_.toString(out);
    out += u", lobbyName=";
    out += lobbyName_;
    out += u", lobbyType";
    out += lobbyType_;
    out += u", playerTtl=";
    out += playerTtl_;
    out += u", emptyRoomTtl=";
    out += emptyRoomTtl_;
    out += u", suppressRoomEvents=";
    out += suppressRoomEvents_;
    out += u", plugins=";
    // Tests whether a list was given, not whether it has entries: an empty list takes this branch
    // and prints in the vector's own form.
    if (plugins_) {
        plugins_->toString(out, withTypes);
    } else {
        out += u"none";
    }
    out += u", publishUserID=";
    out += publishUserID_;
    return out += u"}";
}

}  // namespace Cloud::Matchmaking
