#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "cloud/common/DeSerializerImplementation.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/KeyExchange.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/PayloadEncryptor.h"

namespace Cloud::Wire::Testing {

// The room service's side of the key exchange and of encrypted operations, over any transport:
// it answers the client's public value with its own (or with `answer` when set), echoes every
// encrypted operation back as an encrypted event, and answers nothing else.
struct EncryptingService {
    // A response message: header, operation code, return code, no debug message, parameters.
    static std::vector<uint8_t> responseMessage(uint8_t type, uint8_t code, int16_t returnCode, const Parameters& parameters)
    {
        Common::Helpers::SerializerImplementation out;
        out.pushByte(Internal::Messages::kMagic);
        out.pushByte(type);
        out.pushByte(code);
        out.pushShort(returnCode);
        out.push(Common::Object(), true);
        out.pushParameters(parameters);
        return {out.getData(), out.getData() + out.getSize()};
    }

    // The answer to one message from the client, if any.
    std::optional<std::vector<uint8_t>> answerTo(const uint8_t* bytes, size_t length)
    {
        if (length < 2) {
            return std::nullopt;
        }
        if (bytes[1] == Internal::MessageType::InternalOperation) {
            return answerKeyExchange(bytes + 2, length - 2);
        }
        if ((bytes[1] & Internal::Messages::kEncryptedBit) == 0) {
            return std::nullopt;
        }
        const Internal::PayloadEncryptor cipher(key.data());
        Common::Helpers::SerializerImplementation plain;
        EXPECT_TRUE(cipher.decrypt(bytes + 2, length - 2, plain));
        Common::Helpers::SerializerImplementation event;
        event.pushByte(Internal::Messages::kMagic);
        event.pushByte(Internal::MessageType::Event | Internal::Messages::kEncryptedBit);
        EXPECT_TRUE(cipher.encrypt(plain.getData(), plain.getSize(), event));
        return std::vector<uint8_t>(event.getData(), event.getData() + event.getSize());
    }

    std::vector<uint8_t> answerKeyExchange(const uint8_t* body, size_t length)
    {
        Common::Helpers::DeSerializerImplementation reader(body, length);
        uint8_t code = 0;
        Parameters parameters;
        EXPECT_TRUE(reader.popByte(code) && reader.popParameters(parameters));
        const Common::ValueObject<unsigned char*> clientPublic(parameterOrNull(parameters, 1));
        EXPECT_NE(clientPublic.getDataAddress(), nullptr);
        if (clientPublic.getDataAddress() != nullptr) {
            EXPECT_TRUE(side.deriveKey(clientPublic.getDataAddress(), static_cast<size_t>(clientPublic.getElementCount()), key));
        }
        const Internal::Payload serverPublic = side.publicValue();
        Parameters answerParameters;
        answerParameters.put(1, answer ? *answer : Common::ValueObject<const uint8_t*>(serverPublic.data(), static_cast<int>(serverPublic.size())));
        return responseMessage(Internal::MessageType::InternalOperationResponse, code, returnCode, answerParameters);
    }

    Internal::KeyExchange side = *Internal::KeyExchange::create();
    Internal::KeyExchange::Key key{};
    std::optional<Common::Object> answer;
    int16_t returnCode = 0;
};

}  // namespace Cloud::Wire::Testing
