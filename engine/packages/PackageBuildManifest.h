#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The build manifest of a set of content packages: two parallel lists, package names and
// one record per name (file name, checksum, version hash as 32 hex digits, the names of
// every package it needs). Written by the packer; the delivery code reads the same JSON.
struct PackageBuildManifestEntry {
    std::string m_FileName;
    std::int64_t m_Crc = 0;  // loads pass checksum 0, so the packer writes 0
    std::string m_Hash;
    std::vector<std::string> m_Dependencies;
    template <class V> void Fields(V& v) {
        v("m_FileName", m_FileName);
        v("m_Crc", m_Crc);
        v("m_Hash", m_Hash);
        v("m_Dependencies", m_Dependencies);
    }
};

struct PackageBuildManifest {
    std::vector<std::string> m_Keys;
    std::vector<PackageBuildManifestEntry> m_Values;
    template <class V> void Fields(V& v) {
        v("m_Keys", m_Keys);
        v("m_Values", m_Values);
    }
};

}  // namespace engine
