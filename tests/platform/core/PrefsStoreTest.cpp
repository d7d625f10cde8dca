// Behaviour every PrefsStore shares, run against the memory store and the SQLite store. Each
// check is made twice: on the live store and again after Reopen(), which for the SQLite store
// reads everything back from the file.
#include "platform/core/MemoryPrefsStore.h"
#include "platform/core/SqlitePrefsStore.h"

#include "platform/core/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace hw {
namespace {

struct MemoryBackend {
    std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
    void Reopen() {}
};

struct SqliteBackend {
    test::TempDir dir;
    Log log;
    std::unique_ptr<PrefsStore> store = SqlitePrefsStore::Open(dir.File("prefs.db"), log);
    void Reopen() {
        store.reset();
        store = SqlitePrefsStore::Open(dir.File("prefs.db"), log);
    }
};

template <class Backend>
class PrefsStoreTest : public ::testing::Test {
protected:
    PrefsStore& Store() { return *backend.store; }
    // Runs `check` on the live store, then again once the store has been closed and reopened.
    template <class Check>
    void CheckBeforeAndAfterReopen(Check check) {
        {
            SCOPED_TRACE("live store");
            check(Store());
        }
        backend.Reopen();
        SCOPED_TRACE("after reopen");
        check(Store());
    }

    Backend backend;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
class BackendNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(PrefsStoreTest, Backends, BackendNames);

TYPED_TEST(PrefsStoreTest, AbsentKeysReadAsTheReadersDefault) {
    this->Store().SetInt("TotalCash", 100);  // a neighbour, so the store is not simply empty
    this->CheckBeforeAndAfterReopen([](PrefsStore& store) {
        EXPECT_EQ(store.GetInt("qualityLevel", 4), 4);
        EXPECT_EQ(store.GetInt("qualityLevel"), 0);
        EXPECT_EQ(store.GetInt("TotalCas", -1), -1);  // a prefix of a stored key is another key
        EXPECT_EQ(store.GetString("lockwinter"), "");
        EXPECT_FALSE(store.HasKey("lockwinter"));
        EXPECT_TRUE(store.HasKey("TotalCash"));
    });
}

TYPED_TEST(PrefsStoreTest, IntAndStringUnderOneKeyDoNotMix) {
    PrefsStore& store = this->Store();
    store.SetInt("flag", 5);
    EXPECT_EQ(store.GetString("flag"), "");
    store.SetString("flag", "true");  // replaces the int
    store.SetString("word", "FalsButton");
    store.SetInt("word", 0);  // replaces the string, even with a zero
    this->CheckBeforeAndAfterReopen([](PrefsStore& store) {
        EXPECT_EQ(store.GetString("flag"), "true");
        EXPECT_EQ(store.GetInt("flag", -7), -7);
        EXPECT_EQ(store.GetInt("word", -7), 0);
        EXPECT_EQ(store.GetString("word"), "");
        EXPECT_TRUE(store.HasKey("flag"));
        EXPECT_EQ(store.All().size(), 2u);
    });
}

TYPED_TEST(PrefsStoreTest, ValuesRoundTripExactly) {
    const std::vector<std::pair<std::string, PrefValue>> cases = {
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"zero", 0},
        {"empty text", std::string()},  // stored, though it reads like an absent string
        {"quote's \"and\" percent %s", std::string("it's; DROP TABLE prefs; --")},
        {"unicode \xC3\xA9t\xC3\xA9", std::string("\xE2\x9C\x93 \xF0\x9F\x9A\x9A")},
        {"", 42},  // the empty key is a key like any other
        {"long", std::string(100000, 'x')},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
    };
    for (const auto& [key, value] : cases) {
        if (const int* number = std::get_if<int>(&value))
            this->Store().SetInt(key, *number);
        else
            this->Store().SetString(key, std::get<std::string>(value));
    }
    this->CheckBeforeAndAfterReopen([&](PrefsStore& store) {
        for (const auto& [key, value] : cases) {
            SCOPED_TRACE(key);
            EXPECT_TRUE(store.HasKey(key));
            if (const int* number = std::get_if<int>(&value))
                EXPECT_EQ(store.GetInt(key, 12345), *number);
            else
                EXPECT_EQ(store.GetString(key), std::get<std::string>(value));
        }
    });
}

TYPED_TEST(PrefsStoreTest, OverwriteKeepsTheLastValue) {
    PrefsStore& store = this->Store();
    store.SetInt("TotalCash", 100);
    store.SetInt("TotalCash", 600);
    store.EndFrame();
    store.SetInt("TotalCash", 100);  // back to an earlier value in a later frame
    store.SetString("AllLevels", "false");
    store.SetString("AllLevels", "true");
    this->CheckBeforeAndAfterReopen([](PrefsStore& store) {
        EXPECT_EQ(store.GetInt("TotalCash"), 100);
        EXPECT_EQ(store.GetString("AllLevels"), "true");
        EXPECT_EQ(store.All().size(), 2u);
    });
}

TYPED_TEST(PrefsStoreTest, DeleteRemovesTheKeyForGood) {
    PrefsStore& store = this->Store();
    store.SetInt("counter", 3);
    store.SetString("DailyReward", "false");
    store.SetInt("Index", 1);
    store.EndFrame();
    store.DeleteKey("counter");  // committed earlier, deleted now
    store.SetInt("fresh", 1);
    store.DeleteKey("fresh");  // set and deleted within one frame
    store.DeleteKey("never there");
    store.DeleteKey("Index");
    store.SetInt("Index", 2);  // deleted and set again
    this->CheckBeforeAndAfterReopen([](PrefsStore& store) {
        EXPECT_FALSE(store.HasKey("counter"));
        EXPECT_EQ(store.GetInt("counter", -1), -1);
        EXPECT_FALSE(store.HasKey("fresh"));
        EXPECT_FALSE(store.HasKey("never there"));
        EXPECT_EQ(store.GetInt("Index"), 2);
        EXPECT_EQ(store.GetString("DailyReward"), "false");
    });
}

TYPED_TEST(PrefsStoreTest, AllListsEveryKeySortedByKey) {
    PrefsStore& store = this->Store();
    for (const char* key : {"star3", "Level10", "Level2", "levels", "AdCount0", "Level1"}) store.SetInt(key, 1);
    store.SetString("alltrucks", "true");
    store.SetInt("Level2", 7);
    store.DeleteKey("levels");
    this->CheckBeforeAndAfterReopen([](PrefsStore& store) {
        const std::vector<std::pair<std::string, PrefValue>> expected = {
            {"AdCount0", 1}, {"Level1", 1}, {"Level10", 1}, {"Level2", 7}, {"alltrucks", std::string("true")},
            {"star3", 1},
        };
        EXPECT_EQ(store.All(), expected);
    });
}

}  // namespace
}  // namespace hw
