// Reading and writing bucket listings: local names in any namespace and order, unknown
// elements ignored, texts exactly as sent, and documents that do not read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "networkingcore/ListBucketResult.h"
#include "networkingcore/StringExtensions.h"

namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::Contents;
using RerivavOveda::NetworkingCore::AWSUtilities::ListBucketResult;
using RerivavOveda::NetworkingCore::AWSUtilities::StringExtensions;

// Gives nothing when the text does not read. The reason goes to error, which may be null where a
// test needs only the result.
std::optional<ListBucketResult> read(const std::string& text, std::string* error = nullptr) {
    return StringExtensions::XmlDeserializeFromString<ListBucketResult>(text, error);
}

// Keeps the order of the document, so that one comparison covers the number, the order and the
// text of the keys.
std::vector<std::string> keysOf(const ListBucketResult& result) {
    std::vector<std::string> keys;
    for (const Contents& c : result.Contents) keys.push_back(c.Key);
    return keys;
}

// A full listing with the elements the type has no field for, such as Size and Owner. These are
// passed over, line breaks between elements do no harm, and the entities around the ETag come back
// as plain quotes.
TEST(StringExtensionsTest, ReadsTheServiceListing) {
    const auto result = read(
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<ListBucketResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/"><Name>quon-content</Name>)"
        "<Prefix></Prefix><Marker></Marker><MaxKeys>1000</MaxKeys><IsTruncated>true</IsTruncated>\n"
        "  <Contents><Key>media/a/b.png</Key><LastModified>2026-12-01T10:00:00.000Z</LastModified>"
        "<ETag>&quot;9b2cf535f27731c974343645a3985328&quot;</ETag><Size>120</Size>"
        "<Owner><ID>75aa</ID><DisplayName>webfile</DisplayName></Owner><StorageClass>STANDARD</StorageClass></Contents>\n"
        "  <Contents><Key>media/</Key><LastModified>2026-12-01T09:00:00.000Z</LastModified></Contents>\n"
        "</ListBucketResult>");
    // Stops here on failure, because the lines below dereference the result.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Name, "quon-content");
    EXPECT_EQ(result->Prefix, "");
    EXPECT_EQ(result->MaxKeys, "1000");
    EXPECT_EQ(result->IsTruncated, "true");  // read like any other value; paging is the caller's
    EXPECT_EQ(result->Xmlns, ListBucketResult::XML_NAMESPACE);
    ASSERT_EQ(keysOf(*result), (std::vector<std::string>{"media/a/b.png", "media/"}));
    EXPECT_EQ(result->Contents[0].LastModified, "2026-12-01T10:00:00.000Z");
    EXPECT_EQ(result->Contents[0].ETag, "\"9b2cf535f27731c974343645a3985328\"");
    EXPECT_EQ(result->Contents[0].StorageClass, "STANDARD");
    // An element that is absent from an entry leaves its field empty and does not take over the
    // value of the entry before.
    EXPECT_EQ(result->Contents[1].StorageClass, "");
}

// Elements are matched by local name, so s3:Key reads like Key and the namespace address does not
// matter.
TEST(StringExtensionsTest, ReadsByLocalNameInAnyOrderAndNamespace) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> keys;
        std::string bucket;
    };
    // The Name inside Unknown must not replace the bucket name "b", so an unknown element is
    // skipped with all it contains. In the last row nothing is trimmed: the CDATA text "x<y" and
    // the "z" behind it join to "x<yz", &#x20; gives a blank, and %20 stays as it is because keys
    // are not URL-decoded.
    const std::vector<Case> cases = {
        {"no Contents", "<ListBucketResult><Name>b</Name><IsTruncated>false</IsTruncated></ListBucketResult>", {}, "b"},
        {"s3rver's namespace",
         R"(<ListBucketResult xmlns="http://doc.s3.amazonaws.com/2006-03-01/"><Name>b</Name>)"
         "<Contents><Key>x</Key></Contents></ListBucketResult>",
         {"x"},
         "b"},
        {"a prefixed namespace",
         R"(<s3:ListBucketResult xmlns:s3="http://s3.amazonaws.com/doc/2006-03-01/"><s3:Contents><s3:Key>x</s3:Key>)"
         "</s3:Contents><s3:Name>b</s3:Name></s3:ListBucketResult>",
         {"x"},
         "b"},
        {"reordered, unknown elements between",
         "<ListBucketResult><Contents><Size>1</Size><Key>first</Key></Contents><EncodingType>url</EncodingType>"
         "<Contents><Key>second</Key></Contents><Name>b</Name><Unknown><Name>not the bucket</Name></Unknown>"
         "<Contents><Key>third</Key></Contents></ListBucketResult>",
         {"first", "second", "third"},
         "b"},
        {"texts exactly: blanks, entities, CDATA",
         "<ListBucketResult><Name> b </Name><Contents><Key> </Key></Contents><Contents><Key>a &amp; b&#x20;&lt;c&gt;</Key>"
         "</Contents><Contents><Key><![CDATA[x<y]]>z</Key></Contents><Contents><Key>caf\xC3\xA9 +%20.png</Key>"
         "</Contents></ListBucketResult>",
         {" ", "a & b <c>", "x<yz", "caf\xC3\xA9 +%20.png"},
         " b "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto result = read(c.text, &error);
        ASSERT_TRUE(result) << error;
        EXPECT_EQ(keysOf(*result), c.keys);
        EXPECT_EQ(result->Name, c.bucket);
    }
}

// A document fails in three ways: it has no root element, it has a root of another name, or its
// XML is malformed. Each has its own reason text, which tells a web page sent in place of a
// listing from a transfer that was cut.
TEST(StringExtensionsTest, ADocumentThatDoesNotReadGivesAnErrorText) {
    const std::string listing = "<ListBucketResult><Name>b</Name><Contents><Key>media/a.png</Key></Contents></ListBucketResult>";
    struct Case {
        const char* name;
        std::string text;
        // Only a part is compared, since a parse error goes on with an offset that depends on the
        // text.
        std::string error;  // a part of the reason
    };
    const std::vector<Case> cases = {
        {"a 400 stored by the preference job", "{}", "No document element found"},
        {"an empty body", "", "No document element found"},
        {"an HTML page", "<html><body><h1>It works</h1></body></html>", "the root element is <html>, not <ListBucketResult>"},
        {"an HTML page that is no XML", "<!DOCTYPE html><html><body><p>no<br>xml</body></html>", "XML parse error at offset"},
        {"a cut body", listing.substr(0, listing.size() / 2), "XML parse error at offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a reason left by the one before cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(read(c.text, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The entity points to a local file. Its reference stays in the name as the literal text &x; and
// the document still reads, so neither the content of the file nor an error comes out.
TEST(StringExtensionsTest, LoadsNoExternalEntity) {
    const auto result = read(R"(<!DOCTYPE ListBucketResult [<!ENTITY x SYSTEM "file:///etc/hostname">]>)"
                             "<ListBucketResult><Name>&x;</Name></ListBucketResult>");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Name, "&x;");
}

// A round trip through text with the values that are easily damaged: markup characters, quotes,
// UTF-8, blanks at the end and a prefix of a single blank. Marker is never set and must come back
// empty.
TEST(StringExtensionsTest, WritesWhatItReads) {
    ListBucketResult result;
    result.Name = "quon-content";
    result.Prefix = " ";
    result.MaxKeys = "1000";
    result.IsTruncated = "false";
    // Deliberately not the namespace that is written, to show that the writer does not take it
    // from this field.
    result.Xmlns = "http://doc.s3.amazonaws.com/2006-03-01/";
    // The values follow the order of the fields: Key, LastModified, ETag, StorageClass. The second
    // entry leaves the last two empty.
    result.Contents = {{"media/a & b <c>.png", "2026-12-01T10:00:00.000Z", "\"etag\"", "STANDARD"},
                       {"caf\xC3\xA9/ x ", "2026-12-02T10:00:00Z", "", ""}};
    const std::string text = StringExtensions::XmlSerializeToString(result);
    EXPECT_NE(text.find(R"(<ListBucketResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/">)"), std::string::npos) << text;

    const auto back = read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, result.Name);
    EXPECT_EQ(back->Prefix, result.Prefix);
    EXPECT_EQ(back->Marker, "");
    EXPECT_EQ(back->MaxKeys, result.MaxKeys);
    EXPECT_EQ(back->IsTruncated, result.IsTruncated);
    EXPECT_EQ(back->Xmlns, ListBucketResult::XML_NAMESPACE);  // writing uses the service's namespace
    // The loop below indexes both entries, so a wrong size has to end the test first.
    ASSERT_EQ(back->Contents.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back->Contents[i].Key, result.Contents[i].Key);
        EXPECT_EQ(back->Contents[i].LastModified, result.Contents[i].LastModified);
        EXPECT_EQ(back->Contents[i].ETag, result.Contents[i].ETag);
        EXPECT_EQ(back->Contents[i].StorageClass, result.Contents[i].StorageClass);
    }
}

}  // namespace
