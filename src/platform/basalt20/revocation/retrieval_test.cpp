// What is fetched for a verdict, and what never is: addresses, bounds, time, redirects, the proxy.
#include <basalt/revocation/retrieval.h>

#include <basalt/network/http_client.h>
#include <basalt/network/network_fixture.h>
#include <basalt/network/retrieval_cache.h>
#include <basalt/revocation/live_responder.h>
#include <basalt/revocation/source_addresses.h>
#include <basalt/revocation/status_check.h>
#include <basalt/revocation/test_authority.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <thread>

namespace basalt::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

bool can_be_fetched(const std::string& address) {
    const OpensslOwner<ASN1_IA5STRING, ASN1_IA5STRING_free> text(ASN1_IA5STRING_new());
    ASN1_STRING_set(text.get(), address.data(), static_cast<int>(address.size()));
    return fetchable_address(text.get()).has_value();
}

TEST(RetrievalTest, OnlyPlainAddressesAreFetched) {
    for (const char* address :
         {"http://a/list", "https://a:8443/list?x=1", "http://[::1]/x", "http://a/b@c?d@e"}) {
        EXPECT_TRUE(can_be_fetched(address)) << address;
    }
    for (const std::string& address :
         {std::string("ldap://a/x"), std::string("file:///etc/passwd"), std::string("ftp://a/x"),
          std::string("http://user:secret@10.0.0.1/x"), std::string("https://user@a/x"),
          std::string("http://user:secret@"), std::string("http://a\\@10.0.0.1/x"),
          std::string("http://a%2F@10.0.0.1?x"), std::string("http://a/x\r\nHost: b"),
          std::string("http://a/x y"), std::string("http://a/\0x", 11), std::string("http://"),
          std::string(), "http://a/" + std::string(3000, 'x')}) {
        EXPECT_FALSE(can_be_fetched(address)) << address;
    }
}

TEST(RetrievalTest, AFewAddressesAreTakenOfEachKind) {
    const auto addresses = [](const std::string& extensions) {
        const auto party = make_party({.name = "c", .extensions = extensions});
        return source_addresses(party->certificate(), CertificateScope(party->certificate()), 4);
    };
    const SourceAddresses many = addresses(
        "authorityInfoAccess=OCSP;URI:http://a/1,OCSP;URI:http://a/2,OCSP;URI:http://a/3,"
        "OCSP;URI:http://a/4,caIssuers;URI:http://a/5\n"
        "crlDistributionPoints=URI:http://b/1,URI:http://b/1,URI:ldap://b/2,URI:http://b/3\n"
        "freshestCRL=URI:http://b/4");
    EXPECT_THAT(many.ocsp, ElementsAre("http://a/1", "http://a/2"));
    EXPECT_THAT(many.crl, ElementsAre("http://b/1", "http://b/3"));
    const SourceAddresses lists = addresses("crlDistributionPoints=URI:http://b/1\n"
                                            "freshestCRL=URI:http://b/2");
    EXPECT_THAT(lists.crl, ElementsAre("http://b/1", "http://b/2"));
    const SourceAddresses other = addresses("crlDistributionPoints=URI:ldap://b/2");
    EXPECT_THAT(other.crl, IsEmpty());
    EXPECT_TRUE(other.any_named);
    EXPECT_FALSE(addresses("").any_named);
}

TEST(RetrievalTest, AnObjectIsBounded) {
    LiveResponder responder;
    responder.serve("/list", {std::string(5000, 'x')});
    for (const std::size_t bound : {5000U, 4999U}) {
        BudgetLimits limits;
        limits.object_bytes = bound;
        Budget budget(limits);
        Retrieval retrieval(budget);
        EXPECT_EQ(retrieval.get(responder.url("/list")).has_value(), bound == 5000);
    }
}

TEST(RetrievalTest, TimeIsOneForAllThatIsFetched) {
    LiveResponder responder;
    for (const char* path : {"/slow", "/slow?", "/slow??"}) {
        responder.serve(path, {"list", 200, 10});
    }
    Budget budget({}, responder.clock());
    Retrieval retrieval(budget);
    EXPECT_EQ(budget.exchange_time(), std::chrono::seconds(5));
    EXPECT_TRUE(retrieval.get(responder.url("/slow")));
    EXPECT_EQ(budget.fetching_time_left(), std::chrono::seconds(5));
    EXPECT_EQ(budget.exchange_time(), std::chrono::seconds(3));
    EXPECT_TRUE(retrieval.get(responder.url("/slow?")));
    EXPECT_EQ(budget.fetching_time_left(), std::chrono::seconds(0));
    EXPECT_FALSE(retrieval.get(responder.url("/slow??")));
    EXPECT_EQ(retrieval.exchanges(), 2u);
    EXPECT_EQ(retrieval.not_asked(), 1u);
}

TEST(RetrievalTest, AServerThatSaysNothingIsLeftInTime) {
    LoopbackServer silent([](const std::string&) {
        LoopbackReply reply = http_reply(200, "late");
        reply.delay = std::chrono::seconds(60);
        return reply;
    });
    BudgetLimits limits;
    limits.fetching_time = std::chrono::milliseconds(200);
    Budget budget(limits);
    Retrieval retrieval(budget);
    const auto begin = std::chrono::steady_clock::now();
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port());
    EXPECT_FALSE(retrieval.get(url + "/a"));
    EXPECT_EQ(retrieval.not_asked(), 0u) << "it had its time";
    EXPECT_FALSE(retrieval.get(url + "/b"));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_LE(retrieval.exchanges(), 2u); // a millisecond may be left for the second
}

// At another address, too: whoever names a silent one must not silence the list beside it.
TEST(RetrievalTest, ASilentAddressLeavesTimeForOthersOfItsServer) {
    LoopbackServer server([](const std::string& request) {
        LoopbackReply reply = http_reply(200, "list");
        if (request.starts_with("GET /answer")) {
            reply.delay = std::chrono::seconds(60);
        }
        return reply;
    });
    BudgetLimits limits;
    limits.fetching_time = std::chrono::milliseconds(4500);
    Budget budget(limits);
    Retrieval retrieval(budget);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    EXPECT_FALSE(retrieval.get(url + "/answer"));
    EXPECT_TRUE(retrieval.get(url + "/list"));
}

// Strangers may have chosen who is asked for issuers.
TEST(RetrievalTest, WhatIssuersTakeIsTakenFromNobodyElse) {
    LiveResponder responder;
    responder.serve("/slow", {"issuer", 200, 4});
    responder.serve("/list", {"list"});
    const auto shared = std::make_shared<Fetching>(std::chrono::seconds(15), responder.clock());
    Budget budget({}, responder.clock(), shared);
    Retrieval retrieval(budget);
    EXPECT_EQ(budget.fetching_time_left(), std::chrono::seconds(15));
    EXPECT_EQ(budget.issuer_exchange_time(), std::chrono::seconds(2));
    EXPECT_TRUE(retrieval.get_issuer(responder.url("/slow"), false));
    EXPECT_EQ(budget.issuer_exchange_time(), std::chrono::seconds(0));
    EXPECT_FALSE(retrieval.get_issuer(responder.url("/list"), false));
    EXPECT_EQ(retrieval.not_asked(), 1u);
    EXPECT_EQ(budget.fetching_time_left(), std::chrono::seconds(15));
    Budget next({}, responder.clock(), shared);
    EXPECT_EQ(next.issuer_exchange_time(), std::chrono::seconds(0));
    EXPECT_EQ(next.exchange_time(), std::chrono::seconds(5));
    // The server's own page isn't the server, nor does it fail for everybody.
    EXPECT_FALSE(Retrieval(next).get(responder.url("")));
    Budget alone({}, responder.clock());
    Retrieval other(alone);
    EXPECT_FALSE(other.get_issuer(responder.url(""), false));
    EXPECT_FALSE(other.get_issuer(responder.url("/none"), false));
    responder.serve("/none", {"list"});
    EXPECT_TRUE(other.get(responder.url("/none")));
    EXPECT_TRUE(Retrieval(next).get(responder.url("/list")));
}

// Whoever used up the time before would decide who is silent.
TEST(RetrievalTest, IssuersThatAreAskedAtOnceLengthenTheTimeNoMoreThanOne) {
    Fetching fetching(kFetchingTime, [] { return Fetching::TimePoint(); });
    EXPECT_EQ(fetching.time_left(), kFetchingTime);
    const std::chrono::milliseconds whole = fetching.issuer_time_left();
    for (int thread = 0; thread < 3; ++thread) {
        fetching.take_issuer_time(whole);
    }
    EXPECT_EQ(fetching.time_left(), kFetchingTime + whole);
    EXPECT_EQ(fetching.issuer_time_left().count(), 0);
}

TEST(RetrievalTest, WhoWasGivenLittleTimeWasNotAsked) {
    const LoopbackServer server([](const std::string&) {
        LoopbackReply reply = http_reply(200, "list");
        reply.delay = std::chrono::milliseconds(400);
        return reply;
    });
    std::chrono::milliseconds clock{0};
    Budget budget({}, [&] { return Budget::TimePoint(clock); });
    Retrieval retrieval(budget);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/list";
    EXPECT_EQ(budget.fetching_time_left(), std::chrono::seconds(15));
    clock = std::chrono::milliseconds(14'900);
    EXPECT_FALSE(retrieval.get(url));
    EXPECT_EQ(retrieval.exchanges(), 1u);
    EXPECT_EQ(retrieval.not_asked(), 1u);
    clock = std::chrono::milliseconds(0);
    EXPECT_TRUE(retrieval.get(url)) << "nor is it kept in mind";
    EXPECT_EQ(retrieval.not_asked(), 1u);
}

// Two seconds for each of a file as long as there are any, whoever has used some before.
TEST(RetrievalTest, WhoHadLessTimeThanAloneWasNotAsked) {
    const LoopbackServer server([](const std::string& request) {
        LoopbackReply reply = http_reply(200, "list");
        reply.delay = std::chrono::milliseconds(request.starts_with("GET /late") ? 1600 : 60'000);
        return reply;
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    BudgetLimits limits;
    limits.fetching_time = std::chrono::seconds(6);
    const struct {
        int used; // by others, in milliseconds
        const char* page;
        bool answers;
        unsigned not_asked;
    } cases[] = {{0, "/late", true, 0},
                 {3600, "/late", true, 0},
                 {3600, "/silent", false, 0},
                 {5000, "/late", false, 1}};
    for (const auto& c : cases) {
        std::chrono::milliseconds clock{0};
        const auto now = [&] { return Budget::TimePoint(clock); };
        const auto shared = std::make_shared<Fetching>(limits.fetching_time, now);
        EXPECT_EQ(shared->time_left(), limits.fetching_time);
        clock = std::chrono::milliseconds(c.used);
        Budget budget(limits, now, shared);
        Retrieval retrieval(budget);
        EXPECT_EQ(retrieval.get(url + c.page).has_value(), c.answers) << c.used << c.page;
        EXPECT_EQ(retrieval.not_asked(), c.not_asked) << c.used << c.page;
    }
}

TEST(RetrievalTest, WhatSeveralVerdictsShareIsOneTimeAndOneMemoryOfFailures) {
    LiveResponder responder;
    for (const char* path : {"/slow", "/slow?", "/slow??"}) {
        responder.serve(path, {"list", 200, 10});
    }
    const auto shared = std::make_shared<Fetching>(std::chrono::seconds(15), responder.clock());
    const auto ask = [&](const std::string& path) {
        Budget budget({}, responder.clock(), shared);
        return Retrieval(budget).get(responder.url(path)).has_value();
    };
    EXPECT_FALSE(ask("/missing"));
    EXPECT_FALSE(ask("/missing"));
    EXPECT_EQ(responder.requests(), 1u) << "what failed isn't asked for by the next one";
    EXPECT_TRUE(ask("/slow"));
    EXPECT_TRUE(ask("/slow?")) << "five seconds were left";
    EXPECT_FALSE(ask("/slow??"));
    EXPECT_EQ(responder.requests(), 3u);
    Budget alone({}, responder.clock());
    EXPECT_TRUE(Retrieval(alone).get(responder.url("/slow")));
}

TEST(RetrievalTest, WhatWasAnsweredToOneVerdictIsNotAskedForAnother) {
    LiveResponder responder;
    const std::string large(300'000, 'x');
    responder.serve("/list", {"list"});
    responder.serve("/large", {large});
    const auto shared = std::make_shared<Fetching>();
    const auto get = [&](const std::string& page) {
        Budget budget({}, std::chrono::steady_clock::now, shared);
        Retrieval retrieval(budget);
        const auto body = retrieval.get(responder.url(page));
        return std::pair(body ? std::string(body->begin(), body->end()) : "nothing",
                         retrieval.not_asked());
    };
    for (const unsigned asked : {2u, 3u}) { // there would be no end of what is large
        EXPECT_EQ(get("/list").first, "list");
        EXPECT_EQ(get("/large").first, large);
        EXPECT_EQ(responder.requests(), asked);
    }
    for (int i = 3; i < 512; ++i) {
        EXPECT_EQ(get("/none" + std::to_string(i)), std::pair(std::string("nothing"), 0u));
    }
    EXPECT_EQ(get("/another"), std::pair(std::string("nothing"), 1u)) << "that isn't silence";
    EXPECT_EQ(get("/list").first, "list");
    EXPECT_EQ(responder.requests(), 512u);
}

TEST(RetrievalTest, WhatComesForOneFileIsBounded) {
    LiveResponder responder;
    constexpr std::size_t kSize = 900'000;
    const auto shared = std::make_shared<Fetching>();
    const auto get = [&](int i) {
        const std::string page = "/" + std::to_string(i);
        responder.serve(page, {std::string(kSize, 'x')});
        Budget budget({}, std::chrono::steady_clock::now, shared);
        Retrieval retrieval(budget);
        const bool came = retrieval.get(responder.url(page)).has_value();
        return std::pair(came, retrieval.not_asked());
    };
    const int most = static_cast<int>((std::size_t{64} << 20) / kSize) + 1;
    for (int i = 0; i < most; ++i) {
        ASSERT_EQ(get(i), std::pair(true, 0u)) << i;
    }
    EXPECT_EQ(get(most), std::pair(false, 1u)) << "that isn't silence";
}

TEST(RetrievalTest, WhatTheProcessMayNotWriteIsNotCached) {
    LiveResponder responder;
    cache_object("small", std::vector<BYTE>(100));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const rlimit low{500, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    cache_object("large", std::vector<BYTE>(501));
    cache_object("small", std::vector<BYTE>(200));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_FALSE(cached_object("large"));
    EXPECT_EQ(cached_object("small")->bytes.size(), 200U);
}

TEST(RetrievalTest, AServerWhereNobodyIsIsAskedOnce) {
    std::string nobody;
    {
        const LiveResponder gone;
        nobody = gone.url("");
    }
    Budget budget;
    Retrieval retrieval(budget);
    EXPECT_FALSE(retrieval.get_issuer(nobody + "/a", true)) << "refused for being inside";
    EXPECT_FALSE(retrieval.get(nobody + "/a"));
    EXPECT_FALSE(retrieval.get(nobody + "/b"));
    EXPECT_FALSE(retrieval.post(nobody + "?c", "text/plain", {}));
    EXPECT_EQ(retrieval.exchanges(), 2u);
    // Who leads there is somebody.
    LiveResponder moved;
    moved.serve("/new", {"list"});
    for (const std::string& gone : {nobody + "/d", std::string("http://nobody.invalid/list")}) {
        moved.serve("/old", {"", 302, 0, false, "Location: " + gone + "\r\n"});
        Budget of_another;
        Retrieval other(of_another);
        EXPECT_FALSE(other.get(moved.url("/old"))) << gone;
        EXPECT_TRUE(other.get(moved.url("/new"))) << gone;
    }
}

TEST(RetrievalTest, RedirectsAreFollowedFiveTimesAndNeverBackFromHttps) {
    NetworkFixture& network = NetworkFixture::get();
    std::string next; // where the secure server leads
    LoopbackServer secure(
        [&](const std::string&) { return http_reply(302, "", "Location: " + next + "\r\n"); },
        network.trusted());
    const std::string secure_url = "https://127.0.0.1:" + std::to_string(secure.port());
    LiveResponder plain;
    plain.serve("/list", {"list"});
    for (int i = 1; i <= 6; ++i) {
        const std::string target = i == 1 ? "/list" : "/hop" + std::to_string(i - 1);
        plain.serve("/hop" + std::to_string(i),
                    {"", 302, 0, false, "Location: " + target + "\r\n"});
    }
    plain.serve("/secure", {"", 302, 0, false, "Location: " + secure_url + "/x\r\n"});
    plain.serve("/login", {"", 302, 0, false,
                           "Location: http://user:secret@127.0.0.1" +
                               plain.url("/list").substr(16) + "\r\n"});
    plain.serve("/file", {"", 302, 0, false, "Location: file:///etc/passwd\r\n"});
    const auto fetched = [](const std::string& url) {
        Budget budget;
        Retrieval retrieval(budget);
        return retrieval.get(url).has_value();
    };
    EXPECT_TRUE(fetched(plain.url("/hop5")));
    EXPECT_FALSE(fetched(plain.url("/hop6")));
    EXPECT_FALSE(fetched(plain.url("/file")));
    EXPECT_FALSE(fetched(plain.url("/login")));
    next = plain.url("/list");
    const std::size_t before = plain.requests();
    EXPECT_FALSE(fetched(plain.url("/secure"))) << "to https and back";
    EXPECT_EQ(plain.requests(), before + 1);
}

TEST(RetrievalTest, WhatLiesInsideIsNotConnectedToWhenOnlyTheOutsideIsMeant) {
    LiveResponder inside;
    inside.serve("/list", {"list"});
    const std::string port = inside.url("").substr(inside.url("").rfind(':'));
    Budget budget;
    Retrieval retrieval(budget);
    ASSERT_TRUE(retrieval.get(inside.url("/list"))); // and leaves its connection open
    for (const char* host : {"127.0.0.1", "127.1", "2130706433", "localhost", "ip6-localhost.",
                             "[::1]", "[::ffff:127.0.0.1]"}) {
        EXPECT_FALSE(retrieval.get_issuer(std::string("http://") + host + port + "/list", true))
            << host;
    }
    EXPECT_EQ(inside.requests(), 1u);
}

// The settings are read once for a process, so this looks at them in one of its own.
TEST(RetrievalDeathTest, TheProxyOfTheConfigurationIsUsedForFetching) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto fetch_through_proxy = [] {
        LoopbackServer proxy([](const std::string& request) {
            const bool whole = request.starts_with("GET http://list.example/ca.crl HTTP/1.1");
            if (request.starts_with("GET http://list.example/inside")) {
                return http_reply(302, "", "Location: http://127.0.0.1/list\r\n");
            }
            return http_reply(whole || request.starts_with("GET http://127.") ? 200 : 400, "list");
        });
        std::string file = std::filesystem::temp_directory_path() / "basalt_proxy_XXXXXX";
        close(mkstemp(file.data()));
        std::ofstream(file) << "[config.network]\nFetchProxy = 'http://127.0.0.1:" << proxy.port()
                            << "'\n";
        setenv("BASALT_CONFIG", file.c_str(), 1);
        Budget budget;
        Retrieval retrieval(budget);
        const bool good = retrieval.get("http://list.example/ca.crl").has_value() &&
                          retrieval.get_issuer("http://list.example/ca.crl", true) &&
                          retrieval.get("http://list.example/inside") &&
                          !Retrieval(budget).get_issuer("http://list.example/inside", true);
        std::filesystem::remove(file);
        return good;
    };
    EXPECT_EXIT(std::_Exit(fetch_through_proxy() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(RetrievalTest, ALongSerialNumberAsksNoResponder) {
    LiveResponder responder;
    const auto root = make_party({.name = "root", .extensions = kAuthority});
    const auto requests = [&](const std::string& serial) {
        const auto leaf =
            make_party({.name = "stamps",
                        .issuer = root.get(),
                        .extensions = "authorityInfoAccess=OCSP;URI:" + responder.url("/ocsp"),
                        .serial = serial});
        Budget budget;
        Retrieval retrieval(budget);
        FewPaths paths;
        StatusCheck check(budget, retrieval, paths, {}, {});
        const CertificatePath path{leaf->entry, root->entry};
        StatusQuestion question;
        question.stamp_time = question.now = ticks_at(0);
        question.may_fetch = true;
        const std::size_t before = responder.requests();
        EXPECT_EQ(check.judge(path, 0, question).cause, UnknownCause::unreachable);
        return responder.requests() - before;
    };
    EXPECT_EQ(requests("0D0A" + std::string(36, '4')), 1u);
    EXPECT_EQ(requests("0D0A" + std::string(38, '4')), 0u);
}

TEST(RetrievalCacheTest, TheFolderIsBoundedByBytesAsWell) {
    const LiveResponder folder;
    const std::vector<BYTE> megabyte(std::size_t{1} << 20);
    const auto bytes = [&] {
        std::uintmax_t sum = 0;
        for (const auto& file : folder.cached()) {
            sum += std::filesystem::file_size(file);
        }
        return sum;
    };
    cache_object("small", std::vector<BYTE>(1'000));
    for (int i = 0; i < 40; ++i) {
        cache_object("object " + std::to_string(i), megabyte);
        EXPECT_LE(bytes(), std::uintmax_t{32} << 20);
        for (const auto& file : folder.cached()) { // so that the order of age is plain
            std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) -
                                                       std::chrono::seconds(1));
        }
    }
    EXPECT_GE(bytes(), std::uintmax_t{24} << 20);
    EXPECT_FALSE(cached_object("object 0"));
    EXPECT_TRUE(cached_object("object 39"));
    EXPECT_TRUE(cached_object("small")) << "what is large gives way to what is large";
    forget_object("object 39");
    EXPECT_FALSE(cached_object("object 39"));
    cache_object("large", std::vector<BYTE>(std::size_t{17} << 20));
    EXPECT_FALSE(cached_object("large"));
}

TEST(BudgetTest, SpendsByCostAndNeverBeyondItsLimits) {
    const EvpKey p256(EVP_EC_gen("P-256"));
    const EvpKey p384(EVP_EC_gen("P-384"));
    const unsigned dear = signature_cost(p384.get());
    ASSERT_EQ(signature_cost(p256.get()), 1u);
    BudgetLimits limits;
    limits.certificate_signatures = dear + 1;
    limits.evidence_signatures = 2 * dear + 1;
    limits.given_evidence_signatures = dear;
    limits.judged_paths = limits.steps = limits.fetching_paths = 1;
    limits.kept_signatures = dear;
    limits.given_responders = 4;
    limits.responders = 20;
    Budget budget(limits);
    EXPECT_TRUE(budget.take_certificate_signature(p384.get()));
    EXPECT_FALSE(budget.take_certificate_signature(p384.get()));
    EXPECT_TRUE(budget.take_certificate_signature(p256.get()));
    EXPECT_EQ(budget.certificate_signatures(), dear + 1);
    EXPECT_FALSE(budget.take_evidence_signature(p384.get(), true, 100'000)) << "long to be hashed";
    EXPECT_TRUE(budget.take_evidence_signature(p384.get(), true));
    EXPECT_FALSE(budget.take_evidence_signature(p256.get(), true)) << "the share of what is given";
    EXPECT_TRUE(budget.take_evidence_signature(p384.get(), false));
    EXPECT_TRUE(budget.take_evidence_signature(p256.get(), false));
    EXPECT_FALSE(budget.take_evidence_signature(p256.get(), false));
    EXPECT_FALSE(budget.take_kept_signature(p384.get(), 100'000));
    EXPECT_TRUE(budget.take_kept_signature(p384.get(), 0)) << "beside what the verdict takes";
    EXPECT_FALSE(budget.take_kept_signature(p256.get(), 0));
    char rsa[] = "1.2.840.113549.1.1.1";
    char curve[] = "1.2.840.10045.2.1"; // and no name of one
    CERT_INFO responder{};
    responder.SubjectPublicKeyInfo.Algorithm.pszObjId = rsa;
    EXPECT_TRUE(budget.take_responder(responder, 1'000, true));
    EXPECT_TRUE(budget.take_responder(responder, 10'000, true));
    EXPECT_FALSE(budget.take_responder(responder, 1'000, true)) << "the share of what is given";
    responder.SubjectPublicKeyInfo.Algorithm.pszObjId = curve;
    EXPECT_TRUE(budget.take_responder(responder, 1'000, false));
    EXPECT_FALSE(budget.take_responder(responder, 1'000, false));
    EXPECT_EQ(budget.responders(), 19u);
    std::vector<BYTE> numbers(2 * 1'600, 0);
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        numbers[i] = 2;
    }
    CERT_EXTENSION extension{};
    extension.Value = {static_cast<DWORD>(numbers.size()), numbers.data()};
    responder.SubjectPublicKeyInfo.Algorithm.pszObjId = rsa;
    EXPECT_EQ(reading_cost(responder), 1u);
    responder.cExtension = 1;
    responder.rgExtension = &extension;
    EXPECT_EQ(reading_cost(responder), 11u) << "a millisecond for as many elements";
    Budget of_file(
        {}, std::chrono::steady_clock::now,
        std::make_shared<Fetching>(std::chrono::seconds(15), std::chrono::steady_clock::now, 100));
    EXPECT_TRUE(of_file.take_reading(std::size_t{4} << 20)) << "no more than what is read of it";
    EXPECT_FALSE(of_file.take_reading(20'000));
    const std::pair<int, unsigned> weights[] = {
        {NID_sha256WithRSAEncryption, 1},
        {NID_id_GostR3411_94_with_GostR3410_2001, 12},
        {NID_id_tc26_signwithdigest_gost3410_2012_512, 3},
    };
    for (const auto& [signature, weight] : weights) {
        const OpensslOwner<X509_ALGOR, X509_ALGOR_free> algorithm(X509_ALGOR_new());
        X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(signature), V_ASN1_UNDEF, nullptr);
        EXPECT_EQ(hashing_weight(algorithm.get()), weight) << OBJ_nid2sn(signature);
    }
    EXPECT_TRUE(budget.take_judged_path() && budget.take_step() && budget.take_fetching_path());
    EXPECT_FALSE(budget.take_judged_path() || budget.take_step() || budget.take_fetching_path());
}

TEST(BudgetTest, ComparisonsHaveAShareForWhatIsGivenAndAreWork) {
    BudgetLimits limits;
    limits.comparisons = 5'000;
    limits.given_comparisons = 3'000;
    Budget budget(limits);
    EXPECT_TRUE(budget.take_comparisons(2'000, true));
    EXPECT_FALSE(budget.take_comparisons(2'000, true));
    EXPECT_FALSE(budget.take_comparisons(1, true)) << "who was refused needn't ask for less";
    EXPECT_TRUE(budget.take_comparisons(3'000, false));
    EXPECT_FALSE(budget.take_comparisons(1, false));
    EXPECT_EQ(budget.comparisons(), 5'000u);

    const auto shared =
        std::make_shared<Fetching>(kFetchingTime, std::chrono::steady_clock::now, 3);
    Budget first({}, std::chrono::steady_clock::now, shared);
    Budget second({}, std::chrono::steady_clock::now, shared);
    EXPECT_TRUE(first.take_comparisons(1'999, true));
    EXPECT_TRUE(second.take_comparisons(2'000, true));
    EXPECT_FALSE(first.take_comparisons(1, true)) << "the second thousand isn't there any more";
    EXPECT_FALSE(first.take_comparisons(1, false));
}

TEST(BudgetTest, OnesOwnCertificatesHaveAShareOfTheirOwn) {
    const EvpKey p384(EVP_EC_gen("P-384"));
    BudgetLimits limits;
    limits.certificate_signatures = limits.own_certificate_signatures = signature_cost(p384.get());
    Budget budget(limits);
    EXPECT_TRUE(budget.take_certificate_signature(p384.get(), false));
    EXPECT_FALSE(budget.take_certificate_signature(p384.get(), false));
    EXPECT_TRUE(budget.take_certificate_signature(p384.get(), true));
    EXPECT_FALSE(budget.take_certificate_signature(p384.get(), true));
    Budget other(limits);
    EXPECT_TRUE(other.take_certificate_signature(p384.get(), true));
    EXPECT_TRUE(other.take_certificate_signature(p384.get(), true)) << "of the common share";
    EXPECT_FALSE(other.take_certificate_signature(p384.get(), false));
}

// The bounds are what was measured, a quarter less and twice as much; units are whole.
TEST(BudgetTest, SignaturesCostWhatTheyTakeTheProcessor) {
    const struct {
        const char* name;
        EvpKey key;
        double tenths_of_milliseconds;
    } cases[] = {
        {"RSA-2048", EvpKey(EVP_RSA_gen(2048)), 0.23},
        {"RSA-4096", EvpKey(EVP_RSA_gen(4096)), 0.76},
        {"P-256", EvpKey(EVP_EC_gen("P-256")), 0.9},
        {"P-384", EvpKey(EVP_EC_gen("P-384")), 12},
        {"P-521", EvpKey(EVP_EC_gen("P-521")), 12},
        {"brainpoolP256r1", EvpKey(EVP_EC_gen("brainpoolP256r1")), 6.3},
        {"brainpoolP512r1", EvpKey(EVP_EC_gen("brainpoolP512r1")), 17},
        {"sect163r2", EvpKey(EVP_EC_gen("sect163r2")), 7.2},
        {"sect283r1", EvpKey(EVP_EC_gen("sect283r1")), 16},
        {"sect409r1", EvpKey(EVP_EC_gen("sect409r1")), 28},
        {"sect571k1", EvpKey(EVP_EC_gen("sect571k1")), 58},
        {"sect571r1", EvpKey(EVP_EC_gen("sect571r1")), 61},
        {"Ed25519", EvpKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")), 1.4},
        {"Ed448", EvpKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED448")), 3.1},
    };
    for (const auto& c : cases) {
        EXPECT_GE(signature_cost(c.key.get()), 0.75 * c.tenths_of_milliseconds) << c.name;
        EXPECT_LE(signature_cost(c.key.get()), 1 + 2 * c.tenths_of_milliseconds) << c.name;
    }
}

TEST(BudgetTest, TheWorkOfAFileIsOne) {
    const EvpKey p256(EVP_EC_gen("P-256"));
    const auto shared =
        std::make_shared<Fetching>(kFetchingTime, std::chrono::steady_clock::now, 3);
    Budget first({}, std::chrono::steady_clock::now, shared);
    Budget second({}, std::chrono::steady_clock::now, shared);
    EXPECT_TRUE(first.take_certificate_signature(p256.get(), true));
    EXPECT_TRUE(second.take_certificate_signature(p256.get()));
    EXPECT_TRUE(first.take_evidence_signature(p256.get(), false));
    EXPECT_FALSE(first.take_evidence_signature(p256.get(), true));
    EXPECT_FALSE(second.take_certificate_signature(p256.get(), true));
    EXPECT_EQ(second.certificate_signatures(), 1u) << "what is refused isn't taken";
    Budget alone;
    EXPECT_TRUE(alone.take_certificate_signature(p256.get()));
}

// Many verdicts at once over one cache folder: each is right, whoever fetched.
TEST(StatusThreadsTest, ConcurrentVerdictsShareTheCache) {
    LiveResponder responder;
    const auto root = make_party({.name = "root", .extensions = kAuthority});
    std::vector<std::unique_ptr<Party>> leaves;
    ListSpec spec{.signer = root.get(), .made = 90, .next = 110};
    for (int i = 0; i < 4; ++i) {
        leaves.push_back(
            make_party({.name = "stamps",
                        .issuer = root.get(),
                        .extensions = "crlDistributionPoints=URI:" + responder.url("/list")}));
        if (i % 2 == 1) {
            spec.entries.push_back({leaves.back().get(), -10, 1});
        }
    }
    responder.serve("/list", {make_list(spec)});
    const auto work = [&](std::size_t index) {
        for (int round = 0; round < 20; ++round) {
            Budget budget;
            Retrieval retrieval(budget);
            FewPaths paths;
            StatusCheck check(budget, retrieval, paths, {}, {});
            const CertificatePath path{leaves[index]->entry, root->entry};
            StatusQuestion question;
            question.stamp_time = ticks_at(0);
            question.now = ticks_at(100);
            question.may_fetch = true;
            EXPECT_EQ(check.judge(path, 0, question).standing,
                      index % 2 == 1 ? Standing::revoked : Standing::good);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        threads.emplace_back(work, i);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_LE(responder.requests(), leaves.size());
}

} // namespace
} // namespace basalt::test
