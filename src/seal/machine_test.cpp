#include <algorithm>

#include <chronoseal/seal/testing/seal_fixture.h>

namespace chronoseal::testing {
namespace {

class MachineTest : public SealTest {
protected:
    static const Setting& at(const MachinePolicy& policy, const std::string& key) {
        const auto found = std::ranges::find(policy.settings, key, &Setting::key);
        if (found == policy.settings.end()) {
            throw std::runtime_error(key + " isn't told");
        }
        return *found;
    }
    static bool tells(const std::vector<Diagnosis>& all, const std::string& word,
                      Severity severity) {
        return std::ranges::any_of(all, [&](const Diagnosis& one) {
            return one.word == word && one.severity == severity;
        });
    }
};

TEST_F(MachineTest, EverySettingIsToldWithItsSource) {
    tsp::Configuration::instance().set("AllowedTSPs = ['http://u:secret@a.example/', "
                                       "\"x\\u001b[2J\"]\nDefaultProxy = 'u:secret@p'",
                                       "[config.trace.levels]\ntsp = 8\n");
    const MachinePolicy policy = chronoseal::policy();
    EXPECT_EQ(at(policy, "config.cades.tsppolicy.DefaultProxy").value, "\"***@p\"");
    const Setting& allowed = at(policy, "config.cades.tsppolicy.AllowedTSPs");
    EXPECT_EQ(allowed.state, SettingState::set);
    EXPECT_EQ(allowed.value, "[\"http://***@a.example/\", \"x\\x1b[2J\"]");
    EXPECT_NE(allowed.source.find("config.toml"), std::string::npos);
    EXPECT_EQ(at(policy, "config.trace.levels.tsp").value, "8");
    EXPECT_EQ(at(policy, "config.basalt.Revocation").state, SettingState::by_default);
    EXPECT_EQ(at(policy, "config.basalt.Revocation").value, "\"require\"");
    ASSERT_EQ(policy.stores.size(), 4U);
    EXPECT_EQ(policy.stores[0].name, "Root");
}

TEST_F(MachineTest, NobodyJudgesRevocationLessStrictlyThanTheMachineAllows) {
    constexpr auto kConfigured = Revocation::as_configured;
    struct Row {
        const char* settings;
        Revocation wanted;
        bool allowed;
    };
    for (const Row& row : std::initializer_list<Row>{
             {"", Revocation::off, true},
             {"WeakerRevocation = true", Revocation::off, true},
             {"WeakerRevocation = false", Revocation::off, false},
             {"WeakerRevocation = false", Revocation::available, false},
             {"WeakerRevocation = false", Revocation::require, true},
             {"WeakerRevocation = false", kConfigured, true},
             {"WeakerRevocation = 'no'", Revocation::off, false},
             {"WeakerRevocation = false\nRevocation = 'available'", Revocation::off, false},
             {"WeakerRevocation = false\nRevocation = 'available'", Revocation::available, true},
             {"WeakerRevocation = false\nRevocation = 'available'", kConfigured, true},
             {"WeakerRevocation = false\nRevocation = 'off'", Revocation::off, true}}) {
        SCOPED_TRACE(row.settings);
        tsp::Configuration::instance().set("", std::string("[config.basalt]\n") + row.settings);
        const std::string word = word_of([&] { Verifier({.revocation = row.wanted}); });
        EXPECT_EQ(word, row.allowed ? "" : "revocation_denied");
        const std::string asked = word_of([&] {
            SealerOptions options{.authorities = {{.url = "http://127.0.0.1:9/"}}};
            options.trust.revocation = row.wanted;
            const Sealer sealer(options);
        });
        EXPECT_TRUE(asked == word || asked == "setting_invalid") << asked;
    }
}

TEST_F(MachineTest, SlipsOfThePenAreToldAndWrongTypesStopEveryRequest) {
    auto& machine = tsp::Configuration::instance();
    const LiveAuthority authority;
    machine.set("RequireNonce = 'yes'", "[config.cades.tspolicy]\nAllowedTSPs = ['x']\n"
                                        "[config.basalt]\nRevocation = 'requier'\n");
    const MachinePolicy policy = chronoseal::policy();
    EXPECT_FALSE(policy.usable);
    EXPECT_EQ(at(policy, "config.cades.tsppolicy.RequireNonce").state, SettingState::unreadable);
    EXPECT_TRUE(at(policy, "config.cades.tsppolicy.RequireNonce").fatal);
    EXPECT_EQ(at(policy, "config.basalt.Revocation").state, SettingState::not_allowed);
    EXPECT_NE(at(policy, "config.cades.tspolicy.AllowedTSPs")
                  .problem.find("config.cades.tsppolicy.AllowedTSPs"),
              std::string::npos);
    EXPECT_EQ(
        word_of([&] {
            Sealer(quick({authority.settings()}, authority.trust(), folder)).seal(bytes_of("x"));
        }),
        "setting_invalid");
    EXPECT_EQ(authority.requests(), 0U);
    machine.set_raw("no toml [");
    EXPECT_FALSE(chronoseal::policy().usable);
    EXPECT_FALSE(chronoseal::policy().problems.empty());
    EXPECT_EQ(at(chronoseal::policy(), "config.basalt.Revocation").state, SettingState::unreadable);
    EXPECT_EQ(at(chronoseal::policy(), "config.basalt.Revocation").value, "");
    EXPECT_WORD("policy_unreadable", trusted_roots());
}

TEST_F(MachineTest, SettingsThatMakeNoSenseAreMarked) {
    constexpr bool kFatal = true;
    struct Row {
        const char* policy;
        const char* others;
        const char* key; // marked
        bool fatal;
    };
    const char* const two = "[[config.chronoseal.authority]]\nUrl = 'http://a/'\n"
                            "[[config.chronoseal.authority]]\nLoginFile = 'x'\n";
    for (const Row& row : std::initializer_list<Row>{
             {"RequireNonce = true\nDisableNonce = true", "", "RequireNonce", kFatal},
             {"DisableNonce = true", "", "DisableNonce", false},
             {"DisableNonce = true\nUseNonceByDefault = false", "", "", false},
             {"NonceLength = 0", "", "NonceLength", false},
             {"AllowedTSPs = []", "", "AllowedTSPs", kFatal},
             {"AllowedTSPs = ['http://a/']\nDefaultTSPURL = 'HTTP://a/'", "", "", false},
             {"AllowedTSPs = ['http://a/']\nDefaultTSPURL = 'http://b/'", "", "DefaultTSPURL",
              false},
             {"DefaultTSPURL = 'ftp://x'", "", "DefaultTSPURL", kFatal},
             {"DefaultTSPURL = 'ftp://x'", two, "DefaultTSPURL", false},
             {"AllowedProxies = []", "", "AllowedProxies", kFatal},
             {"AllowedProxies = ['http://p/']", "", "AllowedProxies", false},
             {"DefaultProxy = 'u:p@x'", "", "DefaultProxy", kFatal},
             {"HashAlgsAllowed = ['sha256']", "", "HashAlgsAllowed", kFatal},
             {"HashAlgsDenied = ['sha1']", "", "HashAlgsDenied", false},
             {"DefaultHashAlg = '1.2.3'", "", "DefaultHashAlg", kFatal},
             {"DefaultHashAlg = '2.16.840.1.101.3.4.2.3 the long one'", "", "", false},
             {"DefaultPolicyID = 'foo'", "", "DefaultPolicyID", kFatal},
             {"DefaultPolicyID = '1.2.3'\nAllowedPolicyID = ['1.2.4']", "", "DefaultPolicyID",
              false},
             {"", "[config.chronoseal.sunset]\nRSA-3000 = 'soon'", "chronoseal.sunset.RSA-3000",
              false},
             {"", "[config.network]\nCaFile = '/none/there'", "network.CaFile", false},
             {"", two, "chronoseal.authority.1.LoginFile", false},
             {"", "[[config.chronoseal.authority]]\nUrl = 'x'", "chronoseal.authority.0.Url",
              kFatal}}) {
        SCOPED_TRACE(std::string(row.policy) + "\n" + row.others);
        tsp::Configuration::instance().set(row.policy, row.others);
        const MachinePolicy policy = chronoseal::policy();
        EXPECT_EQ(policy.usable, !row.fatal);
        const auto marked = std::ranges::find_if(
            policy.settings, [](const Setting& one) { return !one.problem.empty(); });
        const std::string key = row.key;
        if (key.empty()) {
            EXPECT_EQ(marked, policy.settings.end());
            continue;
        }
        const auto meant = std::ranges::find_if(
            policy.settings, [&](const Setting& one) { return one.key.ends_with("." + key); });
        ASSERT_NE(meant, policy.settings.end());
        EXPECT_EQ(meant->state, SettingState::not_allowed);
        EXPECT_EQ(meant->fatal, row.fatal);
        EXPECT_NE(meant->problem, "");
    }
}

TEST_F(MachineTest, AuthoritiesStandInTheMachinesFile) {
    const auto login = folder.write("login", "user:pw");
    tsp::Configuration::instance().set(
        "DefaultTSPURL = 'http://default.example/'",
        "[[config.chronoseal.authority]]\nUrl = 'http://a.example/'\nLoginFile = '" +
            login.string() +
            "'\nRateCount = 3\nRateMilliseconds = 2000\n"
            "[[config.chronoseal.authority]]\nUrl = 'http://b.example/'\nProxy = ''\n");
    const auto found = configured_authorities();
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].url, "http://a.example/");
    EXPECT_EQ(found[0].login_file, login);
    EXPECT_EQ(found[0].rate.count, 3U);
    EXPECT_EQ(found[0].rate.period, std::chrono::seconds(2));
    EXPECT_FALSE(found[0].proxy);
    EXPECT_EQ(found[1].proxy, "");
    tsp::Configuration::instance().set("DefaultTSPURL = 'http://default.example/'");
    ASSERT_EQ(configured_authorities().size(), 1U);
    EXPECT_EQ(configured_authorities()[0].url, "http://default.example/");
}

TEST_F(MachineTest, TheDiagnosisTellsWhatWouldFail) {
    const LiveAuthority authority;
    SealerOptions options = quick({authority.settings()}, {}, folder);
    tsp::Configuration::instance().set("AllowedTSPs = ['http://other.example/']\nRequireNonse = 1");
    const auto found = diagnose(options);
    EXPECT_TRUE(tells(found, "no_roots", Severity::fault));
    EXPECT_TRUE(tells(found, "address_denied", Severity::fault));
    EXPECT_TRUE(tells(found, "setting_unknown", Severity::warning));
    tsp::Configuration::instance().set("");
    options.trust = authority.trust();
    const auto asked = diagnose(options, true);
    for (const Diagnosis& one : asked) {
        EXPECT_NE(one.severity, Severity::fault) << one.text;
    }
    EXPECT_EQ(authority.requests(), 1U);
    options.authorities = {{.url = "http://127.0.0.1:1/"}};
    EXPECT_TRUE(tells(diagnose(options, true), "cannot_connect", Severity::fault));
}

TEST_F(MachineTest, ARootIsTrustedByItsHashAndUntilItIsTakenAway) {
    const LiveAuthority authority;
    const Bytes root = to_bytes(authority.authority().root_der());
    const auto sha256 = [](const Bytes& bytes) {
        return Digest::of(bytes, HashAlgorithm::by_name("sha256")).value();
    };
    const Stamp stamp =
        Sealer(quick({authority.settings()}, authority.trust(), folder)).seal(bytes_of("x"));
    EXPECT_WORD("root_differs", trust_root(root, sha256(Bytes(3))));
    const Bytes signer = to_bytes(authority.authority().signer_der());
    EXPECT_WORD("not_a_root", trust_root(signer, sha256(signer)));
    EXPECT_TRUE(trusted_roots().empty());
    EXPECT_EQ(trust_root(root, sha256(root)).der, root);
    const auto found = trusted_roots();
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].place, "user");
    EXPECT_EQ(found[0].certificate.sha256, sha256(root));
    EXPECT_WORD("root_not_found", distrust_root(sha256(root), StorePlace::machine));
    distrust_root(sha256(root));
    EXPECT_TRUE(trusted_roots().empty());
    EXPECT_WORD("root_not_found", distrust_root(sha256(root)));
    trust_root(root, sha256(root), StorePlace::machine);
    EXPECT_EQ(trusted_roots().at(0).place, "machine");
    EXPECT_WORD("root_of_machine", distrust_root(sha256(root)));
    distrust_root(sha256(root), StorePlace::machine);
}

TEST_F(MachineTest, AnAuthenticodeAnswerIsJudgedBeforeItIsGiven) {
    struct Row {
        const char* name;
        int status;
        std::string (*answer)(const tsp::Authority&);
        const char* word;
    };
    using By = const tsp::Authority&;
    const Row rows[] = {
        {"good", 200, [](By a) { return authenticode_answer(a, "content"); }, ""},
        {"other content", 200, [](By a) { return authenticode_answer(a, "other"); },
         "imprint_differs"},
        {"a stranger", 200, [](By) { return authenticode_answer(tsp::Authority(), "content"); },
         "chain_incomplete"},
        {"a page", 200, [](By) -> std::string { return "<html>welcome</html>"; },
         "answer_malformed"},
        {"something else", 200, [](By) -> std::string { return "AAAA"; }, "not_a_stamp"},
        {"404", 404, [](By) { return std::string(); }, "page_not_found"},
    };
    for (const Row& row : rows) {
        const LiveAuthority server([&](By authority, const std::string&) {
            return http_reply(row.status, row.answer(authority));
        });
        EXPECT_EQ(word_of([&] {
                      const auto stamp = authenticode(
                          bytes_of("content"), {.url = server.url(), .trust = server.trust()});
                      EXPECT_TRUE(stamp.time);
                      EXPECT_EQ(stamp.signer->subject, "CN=Test Authority");
                  }),
                  row.word)
            << row.name;
    }
    EXPECT_WORD("no_address", authenticode(bytes_of("x")));
    EXPECT_WORD("cannot_connect", authenticode(bytes_of("x"), {.url = "http://127.0.0.1:1/"}));
    tsp::Configuration::instance().set("AllowedMSTSPs = ['http://a.example/']");
    EXPECT_WORD("server_denied", authenticode(bytes_of("x"), {.url = "http://127.0.0.1:1/"}));
}

} // namespace
} // namespace chronoseal::testing
