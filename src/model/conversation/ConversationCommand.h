#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/BinaryWriter.h"

namespace KwM::Game {

namespace Common {
class DataFileReader;
}

// One command of a conversation script. The wait time is how many updates the command runs after
// its first (a command runs while its wait time >= its elapsed count); the kind is its number in
// the script (0-13).
class ConversationCommand {
public:
    enum Kind : int32_t {
        kSync = 0,
        kShowMessage = 1,
        kSetImage = 2,
        kTransitPosition = 3,
        kTransitLayer = 4,
        kSetMoon = 5,
        kSetDate = 6,
        kSetPlace = 7,
        kPlayBGM = 8,
        kStopBGM = 9,
        kCrossFadeBGM = 10,
        kPlaySE = 11,
        kFadeBGM = 12,
        kPlayVoice = 13,
        kKindCount = 14,
    };

    virtual ~ConversationCommand() = default;
    virtual int32_t GetWaitTime() const { return 0; }
    virtual int32_t GetKind() const = 0;

    // The command of a kind with default fields; null for a kind outside 0-13.
    static std::shared_ptr<ConversationCommand> Create(int32_t kind);

    // The fields that follow the kind in a script of the given version. Reading checks every value
    // (image slots and anchors, layer indices, durations, asset names) and reports a bad one
    // through the reader.
    virtual void ReadFields(Common::DataFileReader& in, int32_t version) {}
    virtual void WriteFields(RTS::BinaryWriter& out, int32_t version) const {}
};

// The largest layer index a script may name: every index up to it makes a layer.
inline constexpr int32_t kMaxConversationLayer = 15;

class ConversationCommandSync : public ConversationCommand {
public:
    int32_t GetKind() const override { return kSync; }
};

class ConversationCommandShowMessage : public ConversationCommand {
public:
    std::u16string speaker;
    std::u16string text;

    // One UTF-16 unit appears per update.
    int32_t GetWaitTime() const override { return static_cast<int32_t>(text.size()); }
    int32_t GetKind() const override { return kShowMessage; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandSetImage : public ConversationCommand {
public:
    std::u16string imageName;
    uint8_t slot = 0;  // 0 the image fading out, 1 the image fading in
    int32_t layer = 0;
    uint8_t anchor = 0;  // 0-8: the image's reference point on a 3 x 3 grid, row by row

    int32_t GetKind() const override { return kSetImage; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandTransitPosition : public ConversationCommand {
public:
    int32_t layer = 0;
    float targetX = 0.0f;
    float targetY = 0.0f;
    int32_t duration = 0;  // updates; scripts give units of three updates

    int32_t GetWaitTime() const override { return duration; }
    int32_t GetKind() const override { return kTransitPosition; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandTransitLayer : public ConversationCommand {
public:
    int32_t layer = 0;
    int32_t duration = 0;  // updates; scripts give units of three updates

    int32_t GetWaitTime() const override { return duration; }
    int32_t GetKind() const override { return kTransitLayer; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandSetMoon : public ConversationCommand {
public:
    int32_t moon = 0;

    int32_t GetKind() const override { return kSetMoon; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandSetDate : public ConversationCommand {
public:
    int32_t date[2] = {0, 0};

    int32_t GetKind() const override { return kSetDate; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandSetPlace : public ConversationCommand {
public:
    std::u16string place;

    int32_t GetKind() const override { return kSetPlace; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

// The music commands keep every value they carry; what the values mean is the music player's.
class ConversationCommandPlayBGM : public ConversationCommand {
public:
    int32_t value = 0;  // not in the script: always 0
    std::u16string musicName;
    float values[2] = {0.0f, 0.0f};

    int32_t GetKind() const override { return kPlayBGM; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandStopBGM : public ConversationCommand {
public:
    int32_t value = 0;  // only in scripts of version 1 and later
    float time = 0.0f;

    int32_t GetKind() const override { return kStopBGM; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandCrossFadeBGM : public ConversationCommand {
public:
    int32_t value = 0;  // only in scripts of version 1 and later
    std::u16string musicName;
    float values[2] = {0.0f, 0.0f};

    int32_t GetKind() const override { return kCrossFadeBGM; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandPlaySE : public ConversationCommand {
public:
    std::u16string soundName;

    int32_t GetKind() const override { return kPlaySE; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandFadeBGM : public ConversationCommand {
public:
    int32_t value = 0;
    float values[2] = {0.0f, 1.0f};

    int32_t GetKind() const override { return kFadeBGM; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

class ConversationCommandPlayVoice : public ConversationCommand {
public:
    std::u16string voiceName;

    int32_t GetKind() const override { return kPlayVoice; }
    void ReadFields(Common::DataFileReader& in, int32_t version) override;
    void WriteFields(RTS::BinaryWriter& out, int32_t version) const override;
};

}  // namespace KwM::Game
