// The room-service client's encryption beside raw OpenSSL calls doing the same work on the same
// buffers: sealing and opening full datagrams (the largest encrypted form within 1200 bytes, with
// a plain form of 1,143; AES-256-CBC with a chained IV, HMAC-SHA256)
// and encrypting and decrypting 32 KiB message bodies (AES-256-CBC, zero IV, PKCS#7). Before the
// timings, each pair's results are checked equal. Compare the medians over repetitions
// (--benchmark_repetitions=9 --benchmark_report_aggregates_only=true); target: within 1.2 x.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "cloud/common/SerializerImplementation.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/DatagramEncryptor.h"
#include "cloud/wire/PayloadEncryptor.h"

namespace {

using namespace Cloud::Wire::Internal;
using Bytes = std::vector<uint8_t>;

// A multiple of the 16-byte AES block, so PKCS#7 adds a whole block of padding: 32,768 plain bytes
// become 32,784 encrypted ones.
constexpr size_t kPayloadSize = 32 * 1024;
// Shared by both sides: rawCipher reads it directly and the wrappers are built with it, so that
// their ciphertexts can be compared byte for byte. The elements not listed are zero.
const uint8_t kKey[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
const uint8_t kHmacKey[32] = {1, 1, 2, 3, 5, 8, 13};

// The largest plain datagram whose encrypted form fits in 1200 bytes.
Bytes plainDatagram()
{
    // Searches downwards because the sealed size grows in steps of 16. With a limit of 1200, a
    // plain length of 1142 hides 1135 bytes, which pad to 1136 and seal to 23 + 1136 + 32 = 1191;
    // one byte more pads to 1152 and seals to 1207.
    size_t length = Datagram::kMaxSize;
    while (DatagramEncryptor::sealedSize(length) > Datagram::kMaxSize) {
        --length;
    }
    Bytes datagram(length);
    for (size_t i = 0; i < length; ++i) {
        datagram[i] = static_cast<uint8_t>(i * 13);
    }
    // Set after the fill, which left 26 here. This byte tells the plain form from the encrypted
    // one, and rawOpen writes 0 in its place, so the comparison in checkResultsEqual needs both to
    // agree.
    datagram[2] = Datagram::kPlain;
    return datagram;
}

Bytes payload()
{
    Bytes bytes(kPayloadSize);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 31);
    }
    return bytes;
}

// AES-256-CBC in one call, padding on, as OpenSSL's own interface does it.
size_t rawCipher(bool encrypt, const uint8_t* iv, const uint8_t* in, size_t length, uint8_t* out)
{
    // A new context for each call, so its allocation and release are part of every raw timing.
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int last = 0;
    EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr, kKey, iv, encrypt ? 1 : 0);
    EVP_CipherUpdate(context, out, &written, in, static_cast<int>(length));
    // Final writes the padded last block when encrypting; when decrypting it checks and strips the
    // padding from the block that Update held back. The length is therefore the sum of both parts,
    // and an encrypting caller needs up to 16 bytes of room beyond its input.
    EVP_CipherFinal_ex(context, out + written, &last);
    EVP_CIPHER_CTX_free(context);
    return static_cast<size_t>(written + last);
}

// The encrypted datagram form by raw calls: clear part, IV, ciphertext of the hidden header and
// commands, MAC. `iv` moves on to the last ciphertext block.
size_t rawSeal(const Bytes& plain, uint8_t (&iv)[16], uint8_t* out)
{
    uint8_t body[Datagram::kMaxSize];
    // The hidden part is byte 3, bytes 4 to 7 and all that follows the 12-byte header, packed
    // together: 1 + 4 + (size - 12) = size - 7 bytes, the length given to the cipher below.
    body[0] = plain[3];
    std::memcpy(body + 1, plain.data() + 4, 4);
    std::memcpy(body + 5, plain.data() + Datagram::kHeaderSize, plain.size() - Datagram::kHeaderSize);
    out[0] = plain[0];
    out[1] = plain[1];
    out[2] = Datagram::kEncrypted;
    // Bytes 8 to 11 of the plain header stay readable and move up to offset 3, which puts the IV
    // at 7 and the ciphertext at 23.
    std::memcpy(out + 3, plain.data() + 8, 4);
    std::memcpy(out + 7, iv, 16);
    const size_t cipherLength = rawCipher(true, iv, body, plain.size() - 7, out + 23);
    // Must come after the IV was copied into the datagram and used by the cipher, since it
    // overwrites it with the one for the next call.
    std::memcpy(iv, out + 23 + cipherLength - 16, 16);
    unsigned macLength = 0;
    // The MAC covers all that precedes it, the clear bytes and the IV included, so a change to any
    // of them makes rawOpen abort.
    HMAC(EVP_sha256(), kHmacKey, sizeof kHmacKey, out, 23 + cipherLength, out + 23 + cipherLength, &macLength);
    return 23 + cipherLength + 32;
}

// Checks the MAC, then decrypts; the plain datagram goes to `out`.
size_t rawOpen(const uint8_t* datagram, size_t length, uint8_t* out)
{
    uint8_t mac[32];
    unsigned macLength = 0;
    HMAC(EVP_sha256(), kHmacKey, sizeof kHmacKey, datagram, length - 32, mac, &macLength);
    if (CRYPTO_memcmp(mac, datagram + length - 32, 32) != 0) {
        std::abort();
    }
    uint8_t body[Datagram::kMaxSize];
    // 55 is the 23 bytes ahead of the ciphertext plus the 32 of the MAC: a datagram of 1191 bytes
    // holds 1136 of ciphertext, which decrypt to 1135, and the function returns 1135 + 7 = 1142.
    const size_t bodyLength = rawCipher(false, datagram + 7, datagram + 23, length - 55, body);
    std::memcpy(out, datagram, 2);
    out[2] = 0;
    out[3] = body[0];
    std::memcpy(out + 4, body + 1, 4);
    std::memcpy(out + 8, datagram + 3, 4);
    std::memcpy(out + 12, body + 5, bodyLength - 5);
    return bodyLength + 7;
}

DatagramEncryptor makeEncryptor()
{
    // Each caller gets an encryptor of its own, so one benchmark does not continue the IV chain of
    // another.
    return *DatagramEncryptor::create(kKey, sizeof kKey, kHmacKey, sizeof kHmacKey);
}

// Checks that each pair gives the same bytes; aborts the program otherwise.
void checkResultsEqual()
{
    const Bytes plain = plainDatagram();
    DatagramEncryptor encryptor = makeEncryptor();
    Bytes sealed(Datagram::kMaxSize);
    std::copy(plain.begin(), plain.end(), sealed.begin());
    // Sealing happens in place and lengthens the datagram, so the buffer starts at the full size
    // and is cut to the returned length afterwards.
    sealed.resize(encryptor.seal(sealed.data(), plain.size()));
    uint8_t iv[16];
    // The IV is the encryptor's own choice, so it is read back from the sealed bytes; only with
    // the same one can rawSeal produce an identical datagram.
    std::memcpy(iv, sealed.data() + 7, 16);
    Bytes raw(Datagram::kMaxSize);
    raw.resize(rawSeal(plain, iv, raw.data()));
    Bytes opened(sealed.size());
    size_t openedLength = 0;
    Bytes rawOpened(sealed.size());
    // The order matters: open sets openedLength before the next test uses it. The last test
    // compares only the plain length, as rawOpened is as long as the sealed form.
    if (raw != sealed ||
        encryptor.open(sealed.data(), sealed.size(), opened.data(), openedLength) != DatagramEncryptor::OpenError::None ||
        Bytes(opened.begin(), opened.begin() + static_cast<long>(openedLength)) != plain ||
        rawOpen(sealed.data(), sealed.size(), rawOpened.data()) != plain.size() ||
        !std::equal(plain.begin(), plain.end(), rawOpened.begin())) {
        std::abort();
    }

    const Bytes body = payload();
    const PayloadEncryptor cipher(kKey);
    Cloud::Common::Helpers::SerializerImplementation encrypted;
    cipher.encrypt(body.data(), body.size(), encrypted);
    const uint8_t zeroIV[16] = {};
    Bytes rawEncrypted(body.size() + 16);
    rawEncrypted.resize(rawCipher(true, zeroIV, body.data(), body.size(), rawEncrypted.data()));
    Cloud::Common::Helpers::SerializerImplementation decrypted;
    // The wrapper decrypts what the raw call encrypted, so the two are checked against each other
    // in both directions.
    if (rawEncrypted != Bytes(encrypted.getData(), encrypted.getData() + encrypted.getSize()) ||
        !cipher.decrypt(rawEncrypted.data(), rawEncrypted.size(), decrypted) ||
        body != Bytes(decrypted.getData(), decrypted.getData() + decrypted.getSize())) {
        std::abort();
    }
}

// Initialised before main, so a mismatch ends the program before any benchmark runs, whichever
// ones were selected.
const bool kChecked = (checkResultsEqual(), true);

void BM_DatagramSeal(benchmark::State& state)
{
    const Bytes plain = plainDatagram();
    DatagramEncryptor encryptor = makeEncryptor();
    uint8_t out[Datagram::kMaxSize];
    for (auto _ : state) {
        // Sealing overwrites its input, so each iteration needs the plain bytes again. rawSeal
        // does its own copying from the untouched original, so both sides pay for a copy.
        std::memcpy(out, plain.data(), plain.size());
        benchmark::DoNotOptimize(encryptor.seal(out, plain.size()));
    }
    // Counts the full datagram limit rather than the exact length. The raw benchmark does the
    // same, so the two rates stay comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Datagram::kMaxSize));
}
BENCHMARK(BM_DatagramSeal);

void BM_RawDatagramSeal(benchmark::State& state)
{
    const Bytes plain = plainDatagram();
    // Starts at zero and is then carried from one iteration to the next by rawSeal, so each
    // datagram is chained to the one before.
    uint8_t iv[16] = {};
    uint8_t out[Datagram::kMaxSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(rawSeal(plain, iv, out));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Datagram::kMaxSize));
}
BENCHMARK(BM_RawDatagramSeal);

void BM_DatagramOpen(benchmark::State& state)
{
    const Bytes plain = plainDatagram();
    DatagramEncryptor encryptor = makeEncryptor();
    Bytes sealed(Datagram::kMaxSize);
    std::copy(plain.begin(), plain.end(), sealed.begin());
    sealed.resize(encryptor.seal(sealed.data(), plain.size()));
    uint8_t out[Datagram::kMaxSize];
    size_t length = 0;
    for (auto _ : state) {
        // The same datagram can be opened again and again because it carries its own IV and the
        // result goes to a separate buffer.
        benchmark::DoNotOptimize(encryptor.open(sealed.data(), sealed.size(), out, length));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Datagram::kMaxSize));
}
BENCHMARK(BM_DatagramOpen);

void BM_RawDatagramOpen(benchmark::State& state)
{
    const Bytes plain = plainDatagram();
    uint8_t iv[16] = {};
    Bytes sealed(Datagram::kMaxSize);
    // Sealed once outside the loop, so only opening is timed; rawOpen's MAC comparison is part of
    // that time.
    sealed.resize(rawSeal(plain, iv, sealed.data()));
    uint8_t out[Datagram::kMaxSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(rawOpen(sealed.data(), sealed.size(), out));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Datagram::kMaxSize));
}
BENCHMARK(BM_RawDatagramOpen);

void BM_PayloadEncrypt(benchmark::State& state)
{
    const Bytes body = payload();
    const PayloadEncryptor cipher(kKey);
    for (auto _ : state) {
        // Built anew in each iteration, so that the output buffer's allocation is timed too and no
        // earlier result is appended to.
        Cloud::Common::Helpers::SerializerImplementation out;
        cipher.encrypt(body.data(), body.size(), out);
        benchmark::DoNotOptimize(out.getData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayloadSize));
}
BENCHMARK(BM_PayloadEncrypt);

// The raw side also hands its result over in a growable buffer, as the wrapper must.
void BM_RawPayloadEncrypt(benchmark::State& state)
{
    const Bytes body = payload();
    const uint8_t zeroIV[16] = {};
    for (auto _ : state) {
        Bytes out(body.size() + 16);
        out.resize(rawCipher(true, zeroIV, body.data(), body.size(), out.data()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayloadSize));
}
BENCHMARK(BM_RawPayloadEncrypt);

void BM_PayloadDecrypt(benchmark::State& state)
{
    const Bytes body = payload();
    const PayloadEncryptor cipher(kKey);
    Cloud::Common::Helpers::SerializerImplementation encrypted;
    // Done before the loop, so that only decryption is timed.
    cipher.encrypt(body.data(), body.size(), encrypted);
    for (auto _ : state) {
        Cloud::Common::Helpers::SerializerImplementation out;
        cipher.decrypt(encrypted.getData(), encrypted.getSize(), out);
        benchmark::DoNotOptimize(out.getData());
    }
    // Counts plain bytes, not the 16 more of the encrypted input, as the raw benchmark does.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayloadSize));
}
BENCHMARK(BM_PayloadDecrypt);

void BM_RawPayloadDecrypt(benchmark::State& state)
{
    const Bytes body = payload();
    const uint8_t zeroIV[16] = {};
    Bytes encrypted(body.size() + 16);
    encrypted.resize(rawCipher(true, zeroIV, body.data(), body.size(), encrypted.data()));
    for (auto _ : state) {
        Bytes out(encrypted.size());
        // Shrinks the buffer from 32,784 to the 32,768 bytes left once the padding is gone.
        out.resize(rawCipher(false, zeroIV, encrypted.data(), encrypted.size(), out.data()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayloadSize));
}
BENCHMARK(BM_RawPayloadDecrypt);

}  // namespace
