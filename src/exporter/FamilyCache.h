// The gzipped text of each metric family (of each part of a large one), kept from one
// scrape to the next. Most of a fleet's families (identities, up, alarms, links) show the
// same samples scrape after scrape; serializing and compressing them again is most of what
// a scrape costs. A part is made again only when the digest of its samples differs from
// the one it was kept with.
//
// Each part is compressed on its own, as a piece of deflate data that starts afresh and
// ends on a byte boundary (a sync flush), so that pieces made at different scrapes follow
// one another in one gzip stream: one header, the pieces, an empty last block and the
// trailer with the CRC of the whole text, combined from the pieces' own.
#pragma once

#include "FleetMetrics.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Exporter {

// One part's text (a whole family's when it has one part), compressed.
struct TFamilyPiece {
    std::string Deflated; // raw deflate blocks, none of them the last
    uint32_t Crc = 0;     // of the text
    uint64_t Size = 0;    // of the text, in bytes
};

using TDigest = std::array<unsigned char, 32>;

// What a scrape needs to weigh and make pieces, kept from one piece to the next: the
// digest's context, the text's room and a deflater. One a scrape (a thread) at a time.
class TPieceMaker {
public:
    TPieceMaker();
    ~TPieceMaker();
    TPieceMaker(const TPieceMaker&) = delete;
    TPieceMaker& operator=(const TPieceMaker&) = delete;
    // SHA-256 over everything the draft's samples show: label texts and values, in order.
    // Two drafts of a family with the same digest serialize to the same text.
    TDigest Digest(const TFamilyDraft& draft);
    // The draft's text through prometheus-cpp's text serializer, compressed.
    std::shared_ptr<const TFamilyPiece> Make(const TFamilyDraft& draft);

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_Impl;
};

class TFamilyCache {
public:
    // The draft's piece: the one kept for its family and part when its samples are
    // unchanged, else made now and kept. Safe from several threads, each with its maker.
    std::shared_ptr<const TFamilyPiece> Piece(const TFamilyDraft& draft, TPieceMaker& maker);

private:
    struct TEntry {
        TDigest Digest{};
        std::shared_ptr<const TFamilyPiece> Piece;
    };
    mutable std::mutex m_Lock;
    std::map<std::string, std::vector<TEntry>, std::less<>> m_Entries; // by family name, then part
};

// Writes one gzip stream of pieces to the output, each call's bytes in order.
class TGzipPieces {
public:
    explicit TGzipPieces(std::function<void(std::string_view)> out);
    void Add(const TFamilyPiece& piece);
    // The last block and the trailer.
    void Finish();

private:
    std::function<void(std::string_view)> m_Out;
    uint32_t m_Crc;
    uint64_t m_Size = 0;
};

} // namespace Exporter
