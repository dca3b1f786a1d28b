// SendPKIRequest against a server on loopback that answers well and badly.
#include <loopback/loopback_server.h>
#include <basalt/last_error.h>
#include <basalt/network.h>
#include <basalt/network/network_fixture.h>
#include <basalt/network/network_module.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// The process reads its network settings once, with the first exchange, whichever test makes it. A
// test that runs alone, as in a death test's own process, chooses for itself.
class SettingsFirst : public testing::Environment {
public:
    void SetUp() override {
        if (testing::UnitTest::GetInstance()->test_to_run_count() > 1) {
            NetworkFixture::get();
        }
    }
};
[[maybe_unused]] const testing::Environment* const settings_first =
    testing::AddGlobalTestEnvironment(new SettingsFirst);

struct Outcome {
    std::uint64_t status = 0;
    DWORD error = 0;
    std::string body;
};

struct Post {
    std::wstring url;
    const wchar_t* headers = L"Content-type: application/timestamp-query";
    std::wstring proxy = L"";
    const wchar_t* credentials = nullptr;
    std::string body = std::string("que\0ry", 6);
};

Outcome send(const Post& post) {
    NetworkFixture::get();
    std::string body = post.body;
    PKI_BUFFER request{static_cast<std::uint32_t>(body.size()),
                       reinterpret_cast<BYTE*>(body.data()),
                       static_cast<std::uint32_t>(body.size())};
    PKI_BUFFER response{};
    SetLastError(4711); // a last error from before must not be taken for this exchange's
    Outcome outcome;
    outcome.status = SendPKIRequest(post.url.c_str(), L"Halcyon chronoseal.dll", post.headers,
                                    post.proxy.c_str(), post.credentials, &request, &response);
    outcome.error = GetLastError();
    if (response.size != 0) {
        outcome.body.assign(reinterpret_cast<char*>(response.data), response.size);
    }
    delete[] response.data;
    return outcome;
}

LoopbackServer::Handler always(LoopbackReply reply) {
    return [reply](const std::string&) { return reply; };
}

// What SendPKIRequest makes of a server that answers so.
Outcome send_to(LoopbackReply reply) {
    LoopbackServer server(always(std::move(reply)));
    return send({server.url()});
}

void expect_failure(const Outcome& outcome, DWORD error) {
    EXPECT_EQ(outcome.status, 0U);
    EXPECT_EQ(outcome.error, error);
    EXPECT_EQ(outcome.body, "");
}

} // namespace

TEST(PkiRequest, BytesGoOutAndComeBackAsTheyAre) {
    const std::string answer("an\0swer", 7);
    LoopbackServer server(always(http_reply(200, answer)));
    const Outcome outcome = send({server.url(L"/tsa?x=1")});
    EXPECT_EQ(outcome.status, 200U);
    EXPECT_EQ(outcome.error, 0U);
    EXPECT_EQ(outcome.body, answer);
    ASSERT_EQ(server.requests().size(), 1U);
    const std::string request = server.requests()[0];
    EXPECT_THAT(request, StartsWith("POST /tsa?x=1 HTTP/1.1\r\n"));
    EXPECT_THAT(request, HasSubstr("\r\nUser-Agent: Halcyon chronoseal.dll\r\n"));
    EXPECT_THAT(request, HasSubstr("\r\nContent-type: application/timestamp-query\r\n"));
    EXPECT_EQ(strcasestr(strcasestr(request.c_str(), "content-type") + 1, "content-type"), nullptr);
    EXPECT_TRUE(request.ends_with(std::string("\r\n\r\nque\0ry", 10)));
}

TEST(PkiRequest, NoHeadersMeansNoContentType) {
    LoopbackServer server(always(http_reply(200, "x")));
    Post post{server.url()};
    post.headers = nullptr;
    post.body = std::string(200'000, 'b'); // large enough for curl to wait for "100 Continue"
    EXPECT_EQ(send(post).status, 200U);
    const std::string request = server.requests().at(0);
    EXPECT_EQ(strcasestr(request.c_str(), "content-type"), nullptr);
    EXPECT_EQ(strcasestr(request.c_str(), "expect"), nullptr);
    EXPECT_TRUE(request.ends_with("\r\n\r\n" + post.body));
}

TEST(PkiRequest, EmptyBodyIsStillAPost) {
    LoopbackServer server(always(http_reply(200, "")));
    Post post{server.url()};
    post.body.clear();
    post.headers = L"A: 1\r\nB: 2\r\n";
    const Outcome outcome = send(post);
    EXPECT_EQ(outcome.status, 200U);
    EXPECT_EQ(outcome.body, "");
    EXPECT_THAT(server.requests().at(0), HasSubstr("Content-Length: 0\r\n"));
    EXPECT_THAT(server.requests().at(0), HasSubstr("\r\nA: 1\r\nB: 2\r\n"));
}

TEST(PkiRequest, StatusAndBodyOfARefusalComeThrough) {
    const std::pair<int, DWORD> kinds[] = {{400, 0},     {401, 12015}, {404, 0},
                                           {407, 12187}, {500, 0},     {503, 0}};
    for (const auto& [status, error] : kinds) {
        const Outcome outcome = send_to(http_reply(status, "why"));
        EXPECT_EQ(outcome.status, static_cast<unsigned>(status));
        EXPECT_EQ(outcome.error, error);
        EXPECT_EQ(outcome.body, "why");
    }
}

TEST(PkiRequest, RedirectIsNotFollowed) {
    LoopbackServer server(always(http_reply(302, "", "Location: /elsewhere\r\n")));
    const Outcome outcome = send({server.url()});
    EXPECT_EQ(outcome.status, 302U);
    EXPECT_EQ(outcome.error, 12156U);
    EXPECT_EQ(server.requests().size(), 1U);
}

TEST(PkiRequest, AnswersThatAreNone) {
    const std::string head = "HTTP/1.1 200 OK\r\n";
    expect_failure(send_to({"", true}), 12030);
    expect_failure(send_to({"\x30\x82 noise \x01\x02\r\n\r\n", true}), 12152);
    expect_failure(send_to({head + "Content-Length: 100\r\n\r\ncut off", true}), 12030);
    expect_failure(send_to({head + "Transfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n", true}),
                   12030);
    expect_failure(send_to({head + "Transfer-Encoding: chunked\r\n\r\nzz\r\nabcde\r\n", true}),
                   12152);
}

TEST(PkiRequest, AnswerOverItsBoundIsCutShort) {
    const std::string head = "HTTP/1.1 200 OK\r\n";
    expect_failure(send_to({head + "Content-Length: 104857600\r\n\r\n" + std::string(4096, 'x')}),
                   12184);
    // No length: everything up to the end of the connection, which never comes.
    expect_failure(send_to({head + "\r\n" + std::string(65536, 'x'), false, true}), 12184);
    std::string many_lines = head;
    for (int i = 0; i < 100'000; ++i) {
        many_lines += "X: y\r\n";
    }
    expect_failure(send_to({many_lines}), 12184);
    const Outcome most =
        send_to(http_reply(200, std::string(NetworkFixture::kMaxAnswerBytes, 'x')));
    EXPECT_EQ(most.status, 200U);
    EXPECT_EQ(most.body.size(), static_cast<std::size_t>(NetworkFixture::kMaxAnswerBytes));
}

TEST(PkiRequest, SilentServerEndsInTheTimeOut) {
    LoopbackReply late = http_reply(200, "late");
    late.delay = std::chrono::seconds(60);
    const auto start = std::chrono::steady_clock::now();
    expect_failure(send_to(late), 12002);
    const auto taken = std::chrono::steady_clock::now() - start;
    EXPECT_LT(taken, std::chrono::milliseconds(3 * NetworkFixture::kTotalTimeoutMilliseconds));
}

TEST(PkiRequest, AddressesThatLeadNowhere) {
    int port = 0;
    {
        const LoopbackServer gone(always(http_reply(200, "")));
        port = gone.port();
    }
    expect_failure(send({L"http://127.0.0.1:" + std::to_wstring(port) + L"/"}), 12029);
    expect_failure(send({L"http://no-such-host.invalid/"}), 12007);
    expect_failure(send({L"ftp://127.0.0.1/"}), 12006);
    expect_failure(send({L"file:///etc/passwd"}), 12006);
    expect_failure(send({L""}), 12005);
    expect_failure(send({L"127.0.0.1"}), 12005);
    expect_failure(send({L"http://[::1/"}), 12005);
    expect_failure(send({L"http://host name/"}), 12005);
    PKI_BUFFER buffer{};
    SetLastError(0);
    EXPECT_EQ(SendPKIRequest(nullptr, nullptr, nullptr, nullptr, nullptr, &buffer, &buffer), 0U);
    EXPECT_EQ(GetLastError(), 87U);
}

TEST(PkiRequest, ConnectionIsKeptForTheNextRequest) {
    LoopbackServer server(always(http_reply(200, "x")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(send({server.url()}).status, 200U);
    }
    EXPECT_EQ(server.connections(), 1);
}

TEST(PkiRequest, ServerThatDroppedTheKeptConnectionIsAskedAgain) {
    LoopbackReply reply = http_reply(200, "x");
    reply.close = true; // without saying so
    for (SSL_CTX* tls : {static_cast<SSL_CTX*>(nullptr), NetworkFixture::get().trusted()}) {
        LoopbackServer server(always(reply), tls);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(send({server.url()}).status, 200U);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(server.connections(), 3);
    }
}

TEST(PkiRequest, ThreadsDoNotDisturbEachOther) {
    LoopbackServer server([](const std::string& request) {
        return http_reply(200, request.substr(request.find("\r\n\r\n") + 4));
    });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&server, i] {
            for (int n = 0; n < 25; ++n) {
                Post post{server.url()};
                post.body = std::to_string(i * 1000 + n);
                EXPECT_EQ(send(post).body, post.body);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST(PkiRequest, ResponseBufferGrowsByDoubling) {
    LoopbackServer server([](const std::string& request) {
        const bool large = request.find("large") != std::string::npos;
        return http_reply(200, std::string(large ? 9000 : 10, 'x'));
    });
    NetworkFixture::get();
    PKI_BUFFER response{};
    BYTE large[] = {'l', 'a', 'r', 'g', 'e'};
    PKI_BUFFER request{};
    SendPKIRequest(server.url().c_str(), nullptr, nullptr, nullptr, nullptr, &request, &response);
    EXPECT_EQ(response.size, 10U);
    EXPECT_EQ(response.capacity, 4096U);
    request = {5, large, 5};
    SendPKIRequest(server.url().c_str(), nullptr, nullptr, nullptr, nullptr, &request, &response);
    EXPECT_EQ(response.size, 9000U);
    EXPECT_EQ(response.capacity, 16384U);
    delete[] response.data;
}

TEST(PkiRequest, ProxyGetsItsCredentialsUnharmed) {
    LoopbackServer proxy([](const std::string& request) {
        return request.find("Proxy-Authorization: Basic") != std::string::npos
                   ? http_reply(200, "through")
                   : http_reply(407, "", "Proxy-Authenticate: Basic realm=\"r\"\r\n");
    });
    Post post{L"http://tsa.example/path"};
    post.proxy = proxy.url(L"");
    post.credentials = L"us er%41:p:a/s@%73";
    const Outcome outcome = send(post);
    EXPECT_EQ(outcome.status, 200U);
    EXPECT_EQ(outcome.body, "through");
    const std::string request = proxy.requests().back();
    EXPECT_THAT(request, StartsWith("POST http://tsa.example/path HTTP/1.1\r\n"));
    // base64 of "us er%41:p:a/s@%73", from another program
    EXPECT_THAT(request, HasSubstr("Proxy-Authorization: Basic dXMgZXIlNDE6cDphL3NAJTcz\r\n"));
    EXPECT_TRUE(request.ends_with(post.body)); // the body goes out again behind the challenge
}

TEST(PkiRequest, ProxyThatRefusesIsToldByItsStatus) {
    LoopbackServer proxy(
        always(http_reply(407, "no", "Proxy-Authenticate: Basic realm=\"r\"\r\n")));
    Post plain{L"http://tsa.example/"};
    plain.proxy = proxy.url(L"");
    plain.credentials = L"user:wrong";
    const Outcome outcome = send(plain);
    EXPECT_EQ(outcome.status, 407U);
    EXPECT_EQ(outcome.error, 12187U);
    Post tunnel{L"https://tsa.example/"}; // the refusal answers CONNECT
    tunnel.proxy = proxy.url(L"");
    const Outcome refused = send(tunnel);
    EXPECT_EQ(refused.status, 407U);
    EXPECT_EQ(refused.error, 12187U);
    EXPECT_THAT(proxy.requests().back(), StartsWith("CONNECT tsa.example:443 "));
}

TEST(PkiRequest, EnvironmentChoosesNoProxyAndSkipsNone) {
    LoopbackServer server(always(http_reply(200, "direct")));
    LoopbackServer proxy(always(http_reply(200, "proxy")));
    setenv("http_proxy", "http://127.0.0.1:1/", 1);
    setenv("all_proxy", "http://127.0.0.1:1/", 1);
    setenv("no_proxy", "*", 1);
    EXPECT_EQ(send({server.url()}).body, "direct");
    Post post{server.url()};
    post.proxy = proxy.url(L"");
    EXPECT_EQ(send(post).body, "proxy");
    for (const char* name : {"http_proxy", "all_proxy", "no_proxy"}) {
        unsetenv(name);
    }
}

TEST(PkiRequest, TlsFaultsAreToldApart) {
    const NetworkFixture& fixture = NetworkFixture::get();
    LoopbackServer good(always(http_reply(200, "over TLS")), fixture.trusted());
    EXPECT_EQ(send({good.url()}).body, "over TLS");
    LoopbackServer stranger(always(http_reply(200, "x")), fixture.untrusted());
    expect_failure(send({stranger.url()}), 12045);
    LoopbackServer ended(always(http_reply(200, "x")), fixture.ended());
    expect_failure(send({ended.url()}), 12037);
    // A right certificate under another name.
    expect_failure(send({L"https://localhost:" + std::to_wstring(good.port()) + L"/"}), 12038);
    SSL_CTX* empty = SSL_CTX_new(TLS_server_method()); // no certificate: the handshake fails
    {
        LoopbackServer bare(always(http_reply(200, "x")), empty);
        expect_failure(send({bare.url()}), 12157);
    }
    SSL_CTX_free(empty);
    EXPECT_TRUE(stranger.requests().empty());
    EXPECT_TRUE(ended.requests().empty());
}

TEST(PkiRequest, ProxyOverTlsIsHeldAgainstTheSameRoots) {
    LoopbackServer proxy(always(http_reply(200, "through")), NetworkFixture::get().trusted());
    Post post{L"http://tsa.example/"};
    post.proxy = proxy.url(L"");
    EXPECT_EQ(send(post).body, "through");
    LoopbackServer stranger(always(http_reply(200, "x")), NetworkFixture::get().untrusted());
    post.proxy = stranger.url(L"");
    expect_failure(send(post), 12188);
    EXPECT_TRUE(stranger.requests().empty());
}

TEST(PkiRequest, CredentialsInAnAddressAreNeverSent) {
    LoopbackServer server(always(http_reply(200, "x")));
    const std::wstring host = L"127.0.0.1:" + std::to_wstring(server.port());
    for (const std::wstring& url :
         {L"http://user:secret@" + host + L"/", L"http://user@" + host, L"HTTP://@" + host + L"/",
          L"http:///user:secret@" + host + L"/", L"http://a@b@" + host + L"?x"}) {
        expect_failure(send({url}), 12005);
    }
    for (const std::wstring& proxy :
         {L"http://user:secret@" + host, L"user:secret@" + host + L"/"}) {
        Post post{L"http://tsa.example/"};
        post.proxy = proxy;
        expect_failure(send(post), 12005);
    }
    EXPECT_EQ(server.connections(), 0);
    // A mark behind the host is none.
    EXPECT_EQ(send({server.url(L"/stamp@noon?by=a@b")}).status, 200U);
}

TEST(PkiRequest, ChunksAreBoundedBesideTheirContent) {
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string whole = head + "4;x=y\r\nbody\r\n1\r\n!\r\n0\r\nTrailer: t\r\n\r\n";
    LoopbackServer server(always({whole}));
    EXPECT_EQ(send({server.url()}).body, "body!");
    EXPECT_EQ(send({server.url()}).body, "body!");
    EXPECT_EQ(server.connections(), 1); // the end was found
    LoopbackServer endless([&, first = true](const std::string&) mutable {
        LoopbackReply reply{first ? head + "4;" + std::string(4096, 'x') : ""};
        reply.endless = true;
        return reply;
    });
    const auto begin = std::chrono::steady_clock::now();
    Post post{endless.url()};
    expect_failure(send(post), 12152);
    EXPECT_LT(std::chrono::steady_clock::now() - begin,
              std::chrono::milliseconds(NetworkFixture::kTotalTimeoutMilliseconds));
    expect_failure(send_to({head + "zz\r\nbody\r\n"}), 12152);
    expect_failure(send_to({"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nx", true}), 12152);
    expect_failure(send_to({head + "4\r\nbo", true}), 12030);
}

// Options stay on the thread's handle, so that each request must be told from the one before.
TEST(PkiRequest, KeptOptionsNeverReachAnotherRequest) {
    LoopbackServer server([](const std::string& request) { return http_reply(200, request); });
    Post first{server.url()};
    first.headers = L"Content-type: application/timestamp-query\r\nSecret: 1";
    for (const char* body : {"one", "", "three"}) {
        first.body = body;
        EXPECT_TRUE(send(first).body.ends_with(std::string("\r\n\r\n") + body));
    }
    Post second{server.url()};
    EXPECT_THAT(send(second).body, Not(HasSubstr("Secret")));
    Post nowhere{L"http://127.0.0.1:1/"};
    expect_failure(send(nowhere), 12029);
    first.body = "after a failure";
    const std::string echo = send(first).body;
    EXPECT_THAT(echo, HasSubstr("Secret: 1"));
    EXPECT_TRUE(echo.ends_with("\r\n\r\nafter a failure"));
}

TEST(PkiRequest, ForkedProcessMakesConnectionsOfItsOwn) {
    LoopbackServer server(always(http_reply(200, "x")), NetworkFixture::get().trusted());
    ASSERT_EQ(send({server.url()}).status, 200U);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(send({server.url()}).status == 200 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(send({server.url()}).status, 200U);
    EXPECT_EQ(server.connections(), 2);
}

TEST(NetworkModule, MissingModuleIsTold) {
    std::string problem;
    EXPECT_EQ(basalt::load_exchange_function("libbasaltnone.so.1", problem), nullptr);
    EXPECT_THAT(problem, HasSubstr("libbasaltnone.so.1"));
    EXPECT_EQ(basalt::load_exchange_function("libbasaltsup.so.1", problem), nullptr);
    EXPECT_THAT(problem, HasSubstr("basalt_net_exchange"));
    EXPECT_NE(basalt::load_exchange_function(basalt::kExchangeModule, problem), nullptr);
}
