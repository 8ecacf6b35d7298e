#pragma once

// One fuzz target per file: SOLVANE_FUZZ_TARGET(name) { ... input ... } defines the body that
// gets one input. Built as a libFuzzer program it is the fuzzer's entry point; built into the
// ordinary test suite it registers itself by name, so tst_FuzzInputs can replay the seed
// corpus and every input that once crashed a target.

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace solvane::fuzz {

using Entry = void (*)(const QByteArray &input);

struct Target {
    const char *name;
    Entry entry;
};

#ifndef SOLVANE_LIBFUZZER
inline QList<Target> &targets()
{
    static QList<Target> list;
    return list;
}

struct Registration {
    Registration(const char *name, Entry entry) { targets().append({name, entry}); }
};
#endif

// Reads the input front to back: small choices first, then the rest as bytes.
class InputReader
{
public:
    explicit InputReader(const QByteArray &input) : input(input) {}
    quint8 byte() { return position < input.size() ? quint8(input[position++]) : 0; }
    QByteArray rest()
    {
        const QByteArray r = input.mid(position);
        position = input.size();
        return r;
    }
    // Bytes up to the next NUL (consumed), or the rest.
    QByteArray field()
    {
        const qsizetype end = input.indexOf('\0', position);
        if (end < 0)
            return rest();
        const QByteArray r = input.mid(position, end - position);
        position = end + 1;
        return r;
    }

private:
    const QByteArray &input;
    qsizetype position = 0;
};

} // namespace solvane::fuzz

#ifdef SOLVANE_LIBFUZZER
#define SOLVANE_FUZZ_TARGET(name)                                                              \
    static void fuzzOne(const QByteArray &input);                                              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                    \
    {                                                                                          \
        fuzzOne(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));            \
        return 0;                                                                              \
    }                                                                                          \
    static void fuzzOne(const QByteArray &input)
#else
#define SOLVANE_FUZZ_TARGET(name)                                                              \
    static void fuzzOne(const QByteArray &input);                                              \
    static const solvane::fuzz::Registration fuzzRegistration(#name, fuzzOne);                 \
    static void fuzzOne(const QByteArray &input)
#endif
