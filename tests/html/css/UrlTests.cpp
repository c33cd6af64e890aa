#include <gtest/gtest.h>

#include "html/base/UrlHelpers.h"

using namespace html;

namespace {

TEST(UrlBase, DirectoryPartWithoutTheQuery) {
  EXPECT_EQ(GetUrlBase(" http://host/dir/page.htm?x=/a/b "), "http://host/dir/");
  EXPECT_EQ(GetUrlBase("http://host"), "http://host/");
  EXPECT_EQ(GetUrlBase("http://host?q=/x"), "http://host/");
  EXPECT_EQ(GetUrlBase("dir/sub/file.htm"), "dir/sub/");
  EXPECT_EQ(GetUrlBase("file.htm"), "file.htm/");
}

TEST(UrlCombine, RelativeRootAndClimbs) {
  EXPECT_EQ(CombineUrl("http://host/a/b/", "c.gif"), "http://host/a/b/c.gif");
  EXPECT_EQ(CombineUrl("http://host/a/b", "c.gif"), "http://host/a/b/c.gif");
  EXPECT_EQ(CombineUrl("http://host/a/b/", "../c.gif"), "http://host/a/c.gif");
  EXPECT_EQ(CombineUrl("http://host/a/b/", "../../../c.gif"), "http://host/c.gif");
  EXPECT_EQ(CombineUrl("http://host/a/b/", "./x/./c.gif"), "http://host/a/b/x/c.gif");
  EXPECT_EQ(CombineUrl("http://host/a/b/", "/c.gif"), "http://host/c.gif");
  EXPECT_EQ(CombineUrl("http://host/a/", "//other/c.gif"), "http://other/c.gif");
  EXPECT_EQ(CombineUrl("file:///a/", "//b"), "file://///b");
  // A base without a path keeps its host.
  EXPECT_EQ(CombineUrl("http://host", "/a.gif"), "http://host/a.gif");
  EXPECT_EQ(CombineUrl("http://host", "a.gif"), "http://host/a.gif");
  EXPECT_EQ(CombineUrl("file:///home/u/", "/etc/x"), "file:///etc/x");
  EXPECT_EQ(CombineUrl("file:///home/u/", "../x"), "file:///home/x");
  EXPECT_EQ(CombineUrl("", ""), "/");
}

TEST(UrlParts, ProtocolsHostsUsersAndPorts) {
  TUrlParts p = ParseURL("http://joe:secret@example.org:8080/a/b?c");
  EXPECT_EQ(p.Proto, "http");
  EXPECT_EQ(p.User, "joe");
  EXPECT_EQ(p.Password, "secret");
  EXPECT_EQ(p.Host, "example.org");
  EXPECT_EQ(p.Port, "8080");
  EXPECT_EQ(p.Path, "/a/b?c");
  p = ParseURL("ftp://example.org");
  EXPECT_EQ(p.Host, "example.org");
  EXPECT_EQ(p.Path, "");
  EXPECT_EQ(p.Port, "");
  p = ParseURL("ftp://a:b@host/x");
  EXPECT_EQ(p.User, "a");
  EXPECT_EQ(p.Password, "b");
  EXPECT_EQ(p.Host, "host");
  EXPECT_EQ(p.Port, "");
  p = ParseURL("mailto:joe@example.org");
  EXPECT_EQ(p.Proto, "mailto");
  EXPECT_EQ(p.User, "joe");
  EXPECT_EQ(p.Host, "example.org");
  p = ParseURL("/local/page.htm");
  EXPECT_EQ(p.Proto, "http");
  EXPECT_EQ(p.Path, "/local/page.htm");
  p = ParseURL("HTTP:/x");
  EXPECT_EQ(p.Proto, "http");
  EXPECT_EQ(p.Path, "/x");
  EXPECT_EQ(ParseURL("").Proto, "");
  EXPECT_EQ(GetProtocol("HTTPS://h/x?y://z"), "https");
  EXPECT_TRUE(UrlHasProtocol("ftp://h/x"));
  EXPECT_FALSE(UrlHasProtocol("dir/x?u=http://h"));
  EXPECT_FALSE(UrlHasProtocol("a/b://c"));
  EXPECT_TRUE(UrlHasProtocol("see MailTo:x"));
}

TEST(UrlPositions, NthOccurrenceFromEitherSide) {
  EXPECT_EQ(PosN("/", "a/b/c", 1), 2);
  EXPECT_EQ(PosN("/", "a/b/c", 2), 4);
  EXPECT_EQ(PosN("/", "a/b/c", 3), 6);
  EXPECT_EQ(PosN("/", "a/b/c", 4), 7);
  EXPECT_EQ(PosN("/", "a/b/c", -1), 4);
  EXPECT_EQ(PosN("/", "a/b/c", -2), 2);
  EXPECT_EQ(PosN("/", "a/b/c", -3), 0);
  EXPECT_EQ(PosN("aa", "aaa", 2), 2);
  EXPECT_EQ(PosN("/", "a/b", 0), 0);
}

TEST(LocalPaths, FileUrlsEscapesAndRoots) {
  EXPECT_EQ(UrlToDosPath("file:///home/u/a%20b.htm"), "/home/u/a b.htm");
  EXPECT_EQ(UrlToDosPath("FILE:/tmp/x"), "/tmp/x");
  EXPECT_EQ(UrlToDosPath("file://server/x"), "server/x");
  EXPECT_EQ(UrlToDosPath("a%41b"), "aAb");
  // Each escape is decoded once.
  EXPECT_EQ(UrlToDosPath("a%2541"), "a%41");
  EXPECT_EQ(UrlToDosPath("a%00b"), "a%00b");
  EXPECT_EQ(UrlToDosPath("a%zz%41"), "a%zz%41");
  EXPECT_EQ(UrlToDosPath("%41%42"), "%41%42");
  EXPECT_EQ(UrlToDosPath("ab%4"), "ab%4");
  EXPECT_EQ(CombineDosPath(" /img/a.gif ", "/srv/site"), "/srv/site/img/a.gif");
  EXPECT_EQ(CombineDosPath("img/a.gif", "/srv/site"), "img/a.gif");
  EXPECT_EQ(CombineDosPath("//x", "/srv/site"), "//x");
  EXPECT_EQ(CombineDosPath("/img/a.gif", ""), "/img/a.gif");
}

}  // namespace
