/*
 * Declares the value object that carries a new room's settings from the application to the
 * requests that create or join rooms. Each setting has a default, so callers can start from
 * RoomOptions() and chain setters for what differs. The plugin list is optional, which keeps "no
 * list given" apart from "an empty list".
 */
#pragma once

#include <cstdint>
#include <optional>

#include "cloud/common/Hashtable.h"
#include "cloud/common/JVector.h"

namespace Cloud::Matchmaking {

// The options of a room to be created.
class RoomOptions : public Common::Base {
public:
    using Plugins = std::optional<Common::JVector<Common::JString>>;

    // With every argument defaulted this is also the default constructor, and explicit stops a
    // lone bool from turning into room options. Arguments go by position: to give emptyRoomTtl,
    // the eight before it must be given too.
    explicit RoomOptions(bool isVisible = true, bool isOpen = true, uint8_t maxPlayers = 0,
                         const Common::Hashtable& customRoomProperties = Common::Hashtable(),
                         const Common::JVector<Common::JString>& propsListedInLobby = Common::JVector<Common::JString>(),
                         const Common::JString& lobbyName = Common::JString(), uint8_t lobbyType = 0, int32_t playerTtl = 0,
                         int32_t emptyRoomTtl = 0, bool suppressRoomEvents = false, const Plugins& plugins = std::nullopt,
                         bool publishUserID = false);

    bool getIsVisible() const { return isVisible_; }
    bool getIsOpen() const { return isOpen_; }
    uint8_t getMaxPlayers() const { return maxPlayers_; }
    // The reference is to the stored table, so it shows later setter calls and ends with these
    // options.
    const Common::Hashtable& getCustomRoomProperties() const { return customRoomProperties_; }
    const Common::JVector<Common::JString>& getPropsListedInLobby() const { return propsListedInLobby_; }
    const Common::JString& getLobbyName() const { return lobbyName_; }
    uint8_t getLobbyType() const { return lobbyType_; }
    int32_t getPlayerTtl() const { return playerTtl_; }
    int32_t getEmptyRoomTtl() const { return emptyRoomTtl_; }
    bool getSuppressRoomEvents() const { return suppressRoomEvents_; }
    // None when the creator gave no plugin list; an empty list is a list.
    const Plugins& getPlugins() const { return plugins_; }
    bool getPublishUserID() const { return publishUserID_; }

    RoomOptions& setIsVisible(bool isVisible);
    RoomOptions& setIsOpen(bool isOpen);
    // The range is 0 to 255; a larger integer is narrowed before it arrives, so 256 would become
    // 0.
    RoomOptions& setMaxPlayers(uint8_t maxPlayers);
    RoomOptions& setCustomRoomProperties(const Common::Hashtable& properties);
    RoomOptions& setPropsListedInLobby(const Common::JVector<Common::JString>& properties);

    // "{isVisible=true, isOpen=true, maxPlayers=2, ...}"; an absent plugin list prints as "none".
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    // Members are initialised in this order, which the constructor's list follows; keep the two in
    // step when adding a setting, and add it to toString as well.
    bool isVisible_;
    bool isOpen_;
    uint8_t maxPlayers_;
    Common::Hashtable customRoomProperties_;
    Common::JVector<Common::JString> propsListedInLobby_;
    Common::JString lobbyName_;
    uint8_t lobbyType_;
    int32_t playerTtl_;
    int32_t emptyRoomTtl_;
    bool suppressRoomEvents_;
    // Test this before dereferencing it: without a list there is no vector to read.
    Plugins plugins_;
    bool publishUserID_;
};

}  // namespace Cloud::Matchmaking
