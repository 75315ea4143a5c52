#include "platform/DecimalMark.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Sets or removes the locale variables for one test and restores them after.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_[index(name)] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : kNames) {
            const auto& value = saved_[index(name)];
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    // Builds a locale with a comma as decimal symbol in a private folder, or
    // returns an empty name when this machine cannot build locales.
    static std::string commaLocale() {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "voltira-test-locales";
        const std::filesystem::path built = folder / "de_DE.UTF-8";
        if (!std::filesystem::exists(built)) {
            std::filesystem::create_directories(folder);
            const std::string command = "localedef -i de_DE -f UTF-8 '" + built.string() + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0 && !std::filesystem::exists(built)) return "";
        }
        setenv("LOCPATH", folder.c_str(), 1);
        return "de_DE.UTF-8";
    }

    static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"};

private:
    static std::size_t index(const char* name) {
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            if (std::string(kNames[i]) == name) return i;
        return 0;
    }
    std::optional<std::string> saved_[std::size(kNames)];
};

TEST_F(LocaleEnvironment, NoLocaleGivesAFullStop) { EXPECT_EQ(loadDecimalMark(), '.'); }

TEST_F(LocaleEnvironment, UnknownLocaleGivesAFullStop) {
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    EXPECT_EQ(loadDecimalMark(), '.');
}

TEST_F(LocaleEnvironment, CommaLocaleGivesAComma) {
    const std::string name = commaLocale();
    if (name.empty()) GTEST_SKIP() << "localedef cannot build de_DE here";
    setenv("LANG", name.c_str(), 1);
    EXPECT_EQ(loadDecimalMark(), ',');
    // LC_NUMERIC outranks LANG, and LC_ALL outranks both.
    setenv("LC_NUMERIC", "C", 1);
    EXPECT_EQ(loadDecimalMark(), '.');
    setenv("LC_ALL", name.c_str(), 1);
    EXPECT_EQ(loadDecimalMark(), ',');
    // The process's own C locale is left alone.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

}  // namespace
