/*
 * Checks the on-disk package cache, which stores files by name and version hash, and the hash type
 * it uses as key. Versions are put, read back, cleared and loaded through the engine, and bad
 * files or names must be refused without changing what is stored. The cache belongs to the engine
 * of the fixture, so each test fills it for itself before checking it.
 */
#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "engine/packages/PackageCache.h"
#include "tests/engine/packages/PackageFixture.h"

using namespace engine;
using namespace packagetest;

namespace {

class PackageCacheTest : public PackageFixture {
protected:
    // The engine comes from the base class and is therefore built before this reference is taken.
    PackageCache& cache = PackageCache::of(engine);
    // parse returns an optional. It can be dereferenced directly here because both texts are 32
    // hex digits.
    const Hash128 v1 = *Hash128::parse("0123456789abcdef0123456789abcdef");
    const Hash128 v2 = *Hash128::parse("fedcba9876543210fedcba9876543210");
};

TEST_F(PackageCacheTest, PutKeepsEachVersionUntilTheNameIsCleared) {
    EXPECT_EQ(&PackageCache::of(engine), &cache) << "one cache per engine";
    EXPECT_EQ(cache.root(), engine.application().cachePath());
    const auto file = pack(writeSource(), "poi.pkg");

    EXPECT_FALSE(cache.isVersionCached("poi", v1));
    EXPECT_FALSE(cache.cachedFile("poi", v1));
    // One file is stored under two versions and a second name, so the clearing below can show that
    // it removes all versions of "poi" and nothing of "other".
    ASSERT_TRUE(cache.put("poi", v1, file));
    ASSERT_TRUE(cache.put("poi", v2, file));
    ASSERT_TRUE(cache.put("other", v1, file));
    EXPECT_TRUE(std::filesystem::exists(file)) << "the source is left alone";
    EXPECT_TRUE(cache.isVersionCached("poi", v1));
    EXPECT_TRUE(cache.isVersionCached("poi", v2));
    auto cached = cache.cachedFile("poi", v2);
    ASSERT_TRUE(cached);
    EXPECT_EQ(FileSystem::readText(*cached), FileSystem::readText(file));

    EXPECT_TRUE(cache.clearAllCachedVersions("poi"));
    EXPECT_FALSE(cache.isVersionCached("poi", v1));
    EXPECT_FALSE(cache.isVersionCached("poi", v2));
    EXPECT_TRUE(cache.isVersionCached("other", v1)) << "other names keep theirs";
    // Clearing a name that has nothing stored counts as success.
    EXPECT_TRUE(cache.clearAllCachedVersions("never-cached"));

    // A cached version loads by name and hash on a later frame.
    auto request = ContentPackage::loadFromCacheAsync(engine, "other", v1);
    ASSERT_TRUE(engine.stepUntil([&] { return request->isDone(); }, 5));
    ASSERT_TRUE(request->package()) << request->error();
    // The cache name is only a key: the package stored as "other" still reports the name it
    // carries itself.
    EXPECT_EQ(request->package()->name(), "poi-content");

    auto missing = ContentPackage::loadFromCacheAsync(engine, "poi", v1);
    // Even a version that isn't cached is reported on a later frame, not from inside the call.
    EXPECT_FALSE(missing->isDone());
    ASSERT_TRUE(engine.stepUntil([&] { return missing->isDone(); }, 5));
    EXPECT_TRUE(missing->failed());
    EXPECT_TRUE(Log::contains("Content package 'poi' version " + v1.toString() + " is not cached", LogLevel::Error));
}

TEST_F(PackageCacheTest, RefusesWhatIsNotAPackageAndKeepsTheStoredVersion) {
    const auto good = pack(writeSource(), "good.pkg");
    ASSERT_TRUE(cache.put("poi", v1, good));
    const auto before = FileSystem::readText(*cache.cachedFile("poi", v1));

    const auto text = device.write("text.pkg", "this is not a zip");
    PackageArchive noManifest;
    noManifest.entries["other.json"] = "{}";
    ASSERT_TRUE(noManifest.write(device / "bare.pkg"));
    // Three ways to be no package: not a zip, a zip without a manifest, and no file at all.
    for (const auto& bad : {text, device / "bare.pkg", device / "absent.pkg"}) {
        SCOPED_TRACE(bad.string());
        std::string reason;
        EXPECT_FALSE(PackageCache::isPackage(bad, &reason));
        EXPECT_FALSE(reason.empty());
        // Aimed at the version already stored, so a put that removed the old file before checking
        // the new one would fail the comparison below.
        EXPECT_FALSE(cache.put("poi", v1, bad));
        EXPECT_EQ(FileSystem::readText(*cache.cachedFile("poi", v1)), before) << "the stored version is untouched";
    }
    EXPECT_TRUE(Log::contains("[PackageCache] Refused", LogLevel::Error));
    // The file is good, so only the unset hash can be the cause of the refusal.
    EXPECT_FALSE(cache.put("poi", Hash128(), good)) << "no version hash";
}

TEST_F(PackageCacheTest, NamesThatCouldLeaveTheCacheAreRefused) {
    const auto good = pack(writeSource(), "good.pkg");
    // Separators of both kinds, dot names, an absolute path and a NUL are refused. So is "x..y",
    // which stays inside the folder: two dots in a row are not accepted anywhere in a name.
    const std::string bad[] = {"", ".", "..", "../poi", "a/b", "a\\b", "x..y", std::string("a\0b", 3), "/abs"};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        Log::clearCaptured();
        EXPECT_FALSE(PackageCache::isValidName(name));
        EXPECT_FALSE(cache.put(name, v1, good));
        EXPECT_FALSE(cache.isVersionCached(name, v1));
        EXPECT_FALSE(cache.clearAllCachedVersions(name));
        EXPECT_TRUE(Log::contains("not a plain name", LogLevel::Error));
    }
    // Nothing was written, in the cache or next to it.
    EXPECT_TRUE(std::filesystem::is_empty(engine.application().cachePath()));
    EXPECT_FALSE(std::filesystem::exists(engine.application().deviceFolder() / "poi"));
    // Single dots, spaces and a leading dot are fine. The last two literals join into ".hidden".
    for (const char* name : {"poi", "poi-1.2", "Name With Spaces", "."  "hidden"}) {
        EXPECT_TRUE(PackageCache::isValidName(name)) << name;
    }
}

TEST(Hash128Test, ParsesAndPrintsThirtyTwoHexDigits) {
    auto hash = Hash128::parse("00112233445566778899AABBCCDDEEFF");
    ASSERT_TRUE(hash);
    // Upper-case digits are accepted, but printing uses lower case. Two digits make one byte, so
    // the first pair is bytes()[0] and the last is bytes()[15].
    EXPECT_EQ(hash->toString(), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(hash->bytes()[0], 0x00);
    EXPECT_EQ(hash->bytes()[15], 0xff);
    EXPECT_TRUE(hash->isValid());
    EXPECT_EQ(Hash128::parse(hash->toString()), hash);
    // Too short, one digit too long, then two texts of the right length with a character that is
    // not a hex digit. A leading space is not skipped.
    for (const char* bad : {"", "0011", "00112233445566778899aabbccddeeff0", "0g112233445566778899aabbccddeeff",
                            " 0112233445566778899aabbccddeeff"}) {
        EXPECT_FALSE(Hash128::parse(bad)) << bad;
    }
    EXPECT_FALSE(Hash128::parse("00000000000000000000000000000000")->isValid());
    EXPECT_FALSE(Hash128().isValid());
}

}  // namespace
