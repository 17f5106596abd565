#include "FamilyCache.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace Exporter {

namespace {

// Level 1: on this text (the same label texts line after line) it makes 4 % more bytes
// than zlib's default level 6 and takes a quarter less of a scrape's CPU at 10,000
// switches.
constexpr int Level = 1;

// Feeds a family's samples to SHA-256: per sample its label count, each label text with
// its length and the value's bits, per histogram its kind, bounds, counts and sum. Label
// names are not fed: they are fixed per family, and the cache keeps families by name.
// Equal bits serialize to equal text; unequal bits that serialize alike (0 and -0) only
// make the family again.
class TDigestSink final : public TSampleSink {
public:
    TDigestSink() : m_Context(EVP_MD_CTX_new())
    {
        if (!m_Context)
            throw std::bad_alloc();
        m_Buffer.reserve(FlushAt + 1024);
    }
    // Starts a new digest.
    void Start()
    {
        if (EVP_DigestInit_ex(m_Context, EVP_sha256(), nullptr) != 1)
            throw std::bad_alloc();
        m_Buffer.clear();
    }
    ~TDigestSink() { EVP_MD_CTX_free(m_Context); }
    TDigestSink(const TDigestSink&) = delete;
    TDigestSink& operator=(const TDigestSink&) = delete;

    void Sample(TLabels labels, double value) override
    {
        Put(uint32_t(labels.size()));
        for (const auto& [name, text] : labels)
            PutText(text);
        Put(value);
        Spill();
    }
    void Histogram(const char* kind, const THistogram& h) override
    {
        PutText(kind);
        Put(uint64_t(h.Bounds.size()));
        for (double bound : h.Bounds)
            Put(bound);
        Put(uint64_t(h.Counts.size()));
        for (uint64_t count : h.Counts)
            Put(count);
        Put(h.Count);
        Put(h.Sum);
        Spill();
    }
    TDigest Final()
    {
        TDigest digest{};
        unsigned int size = 0;
        EVP_DigestUpdate(m_Context, m_Buffer.data(), m_Buffer.size());
        EVP_DigestFinal_ex(m_Context, digest.data(), &size);
        m_Buffer.clear();
        return digest;
    }

private:
    // Bytes go to the digest in blocks: one call a sample would cost more than the hashing.
    static constexpr std::size_t FlushAt = 1 << 16;

    template <typename T>
    void Put(T value)
    {
        char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        m_Buffer.append(bytes, sizeof bytes);
    }
    void PutText(std::string_view text)
    {
        Put(uint64_t(text.size()));
        m_Buffer.append(text);
    }
    void Spill()
    {
        if (m_Buffer.size() < FlushAt)
            return;
        EVP_DigestUpdate(m_Context, m_Buffer.data(), m_Buffer.size());
        m_Buffer.clear();
    }

    EVP_MD_CTX* m_Context;
    std::string m_Buffer;
};

// Compresses texts one after the other, each as raw deflate data that starts afresh and
// ends with a sync flush (on a byte boundary, no last block). The deflater's state (some
// 256 KB) is kept from one text to the next.
class TDeflater {
public:
    TDeflater()
    {
        // A raw stream (negative window bits): no header, no trailer.
        if (deflateInit2(&m_Zip, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    ~TDeflater() { deflateEnd(&m_Zip); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    std::shared_ptr<const TFamilyPiece> Piece(std::string_view text)
    {
        deflateReset(&m_Zip);
        m_Zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        m_Zip.avail_in = uInt(text.size());
        m_Out.resize(std::max<std::size_t>(m_Out.size(), deflateBound(&m_Zip, uLong(text.size())) + 64));
        std::size_t done = 0;
        do {
            if (m_Out.size() - done < 64)
                m_Out.resize(m_Out.size() * 2);
            m_Zip.next_out = reinterpret_cast<Bytef*>(m_Out.data() + done);
            m_Zip.avail_out = uInt(m_Out.size() - done);
            deflate(&m_Zip, Z_SYNC_FLUSH);
            done = m_Out.size() - m_Zip.avail_out;
        } while (m_Zip.avail_out == 0);
        auto piece = std::make_shared<TFamilyPiece>();
        piece->Deflated.assign(m_Out.data(), done);
        piece->Crc = uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
        piece->Size = text.size();
        return piece;
    }

private:
    z_stream m_Zip{};
    std::vector<char> m_Out;
};

// The empty last block that ends the deflate data, as zlib writes it.
const std::string& LastBlock()
{
    static const std::string block = [] {
        z_stream zip{};
        unsigned char out[64];
        deflateInit2(&zip, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        zip.next_out = out;
        zip.avail_out = sizeof out;
        deflate(&zip, Z_FINISH);
        std::string bytes(reinterpret_cast<const char*>(out), sizeof out - zip.avail_out);
        deflateEnd(&zip);
        return bytes;
    }();
    return block;
}

void PutLittleEndian32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

} // namespace

struct TPieceMaker::TImpl {
    TDigestSink Digest;
    TDraftWriter Writer;
    TDeflater Deflater;
};

TPieceMaker::TPieceMaker() : m_Impl(std::make_unique<TImpl>()) {}

TPieceMaker::~TPieceMaker() = default;

TDigest TPieceMaker::Digest(const TFamilyDraft& draft)
{
    m_Impl->Digest.Start();
    draft.Walk(m_Impl->Digest);
    return m_Impl->Digest.Final();
}

std::shared_ptr<const TFamilyPiece> TPieceMaker::Make(const TFamilyDraft& draft)
{
    return m_Impl->Deflater.Piece(m_Impl->Writer.Text(draft));
}

std::shared_ptr<const TFamilyPiece> TFamilyCache::Piece(const TFamilyDraft& draft, TPieceMaker& maker)
{
    const TDigest digest = maker.Digest(draft);
    const std::size_t part = std::size_t(draft.Part);
    {
        std::lock_guard lock(m_Lock);
        const auto kept = m_Entries.find(std::string_view(draft.Name));
        if (kept != m_Entries.end() && part < kept->second.size() && kept->second[part].Piece &&
            kept->second[part].Digest == digest)
            return kept->second[part].Piece;
    }
    std::shared_ptr<const TFamilyPiece> piece = maker.Make(draft);
    std::lock_guard lock(m_Lock);
    std::vector<TEntry>& parts = m_Entries[draft.Name];
    if (parts.size() <= part)
        parts.resize(part + 1);
    parts[part] = {digest, piece};
    return piece;
}

TGzipPieces::TGzipPieces(std::function<void(std::string_view)> out)
    : m_Out(std::move(out)), m_Crc(uint32_t(crc32(0, nullptr, 0)))
{
    // The gzip member's header (RFC 1952): magic, deflate, no flags, no time, no extra
    // flags, operating system Unix.
    static const char Header[] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3};
    m_Out(std::string_view(Header, sizeof Header));
}

void TGzipPieces::Add(const TFamilyPiece& piece)
{
    m_Out(piece.Deflated);
    m_Crc = uint32_t(crc32_combine(m_Crc, piece.Crc, z_off_t(piece.Size)));
    m_Size += piece.Size;
}

void TGzipPieces::Finish()
{
    std::string end = LastBlock();
    // The trailer: the text's CRC-32 and its size modulo 2^32, both little-endian.
    PutLittleEndian32(end, m_Crc);
    PutLittleEndian32(end, uint32_t(m_Size));
    m_Out(end);
}

} // namespace Exporter
