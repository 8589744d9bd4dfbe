// The examples in the README, the documents under doc/ and the manual pages are transcripts of real sessions: each is run
// with the answers it shows, and must show exactly what the program writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/dialogue_text.h"
#include "tests/process.h"

namespace {

struct Transcript {
    std::string where;
    std::string program; // the name the example runs
    std::vector<std::string> lines;
};

std::string read_file(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The blocks between `open` and `close` lines whose first line is "$ <program>" alone.
std::vector<Transcript> transcripts(const std::string& path, const std::string& open, const std::string& close)
{
    std::vector<Transcript> found;
    std::istringstream text(read_file(path));
    std::string line;
    bool inside = false;
    while (std::getline(text, line)) {
        if (!inside && line == open) {
            inside = true;
            found.push_back({path, "", {}});
        } else if (inside && line == close) {
            inside = false;
        } else if (inside) {
            found.back().lines.push_back(line);
        }
    }
    std::erase_if(found, [](const Transcript& t) {
        return t.lines.empty() || !t.lines[0].starts_with("$ ") || t.lines[0].find_first_of("<>|") != std::string::npos;
    });
    for (Transcript& t : found) {
        t.program = t.lines[0].substr(t.lines[0].rfind('/') == std::string::npos ? 2 : t.lines[0].rfind('/') + 1);
        t.lines.erase(t.lines.begin());
    }
    return found;
}

// A manual page's text as the reader sees it: "\\-" is a minus, and "\\&" (which keeps a line that
// starts with a blank from breaking the text before it) is nothing.
std::string unescape_roff(std::string line)
{
    for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
        line.erase(at, 1);
    }
    for (std::size_t at = line.find("\\&"); at != std::string::npos; at = line.find("\\&", at)) {
        line.erase(at, 2);
    }
    return line;
}

// A line that starts with one of the programs' prompts holds the answer typed after it; a prompt
// answered with Enter alone stands at the end of its line, without its final blank.
bool split_prompt(const std::string& line, std::string& prompt, std::string& answer)
{
    const std::string fixed[] = {text::count_prompt, text::count_or_enter, text::removal_prompt, text::value_prompt};
    for (const std::string& p : fixed) {
        if (line.starts_with(p) || line == p.substr(0, p.size() - 1)) {
            prompt = p;
            answer = line.size() > p.size() ? line.substr(p.size()) : "";
            return true;
        }
    }
    const std::string key_prompt = "Forneca o no ";
    std::size_t end = key_prompt.size();
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') {
        ++end;
    }
    if (!line.starts_with(key_prompt) || end == key_prompt.size() || line.compare(end, 2, ": ") != 0) {
        return false;
    }
    prompt = line.substr(0, end + 2);
    answer = line.substr(end + 2);
    return true;
}

// The text of HTML with no markup but the entities.
std::string unescape_html(const std::string& html)
{
    const std::pair<std::string, std::string> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    std::string text;
    for (std::size_t at = 0; at < html.size();) {
        const auto entity = std::find_if(std::begin(entities), std::end(entities),
                                         [&](const auto& e) { return html.compare(at, e.first.size(), e.first) == 0; });
        if (entity != std::end(entities)) {
            text += entity->second;
            at += entity->first.size();
        } else {
            text += html[at++];
        }
    }
    return text;
}

std::string program_path(const std::string& name)
{
    if (name == "avl-count") {
        return AVL_COUNT;
    }
    if (name == "avl-insert-remove") {
        return AVL_INSERT_REMOVE;
    }
    return name == "balanced-tree" ? BALANCED_TREE : "";
}

TEST(Documentation, EveryExampleIsWhatTheProgramDoes)
{
    const std::string root = SOURCE_DIR;
    std::vector<Transcript> all = transcripts(root + "/README.md", "```", "```");
    for (const char* document : {"programs", "page", "practise", "compare", "grading", "building"}) {
        const std::vector<Transcript> shown = transcripts(root + "/doc/" + document + ".md", "```", "```");
        all.insert(all.end(), shown.begin(), shown.end());
    }
    for (const char* program : {"avl-count", "avl-insert-remove", "balanced-tree"}) {
        const std::string page = root + "/programs/" + program + "/" + program + ".1";
        const std::vector<Transcript> examples = transcripts(page, ".nf", ".fi");
        EXPECT_FALSE(examples.empty()) << page << " shows no session";
        all.insert(all.end(), examples.begin(), examples.end());
    }
    ASSERT_GE(all.size(), 4u);
    for (const Transcript& t : all) {
        const std::string path = program_path(t.program);
        ASSERT_NE(path, "") << t.where << ": an example of an unknown program " << t.program;
        std::string input;
        std::string expected;
        for (const std::string& raw : t.lines) {
            const std::string line = unescape_roff(raw);
            std::string prompt;
            std::string answer;
            if (split_prompt(line, prompt, answer)) {
                input += answer + "\n";
                expected += prompt;
            } else {
                expected += line + "\n";
            }
        }
        const process::Result result = process::run(path, input);
        EXPECT_EQ(result.exit_code, 0) << t.where;
        EXPECT_EQ(result.out, expected) << t.where << ": the example of " << t.program;
    }
}

// The Windows archive, unpacked into the folder TEST_WINE_PROGRAMS names, as a user gets it: the
// programs, a README, the licence, and each program's manual as HTML, whose example session reads
// exactly as the manual page's.
TEST(WindowsArchive, HoldsEachProgramWithItsManual)
{
    const char* folder = std::getenv("TEST_WINE_PROGRAMS");
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "TEST_WINE_PROGRAMS names no folder of Windows programs";
    }
    const std::string root = SOURCE_DIR;
    const std::string unpacked = folder;
    const std::string readme = read_file(unpacked + "/README.txt");
    for (const char* shown : {"Command Prompt", "PowerShell", ".\\avl-count.exe", "Get-Content keys.txt | .\\avl-count.exe",
                              "-Encoding ascii"}) {
        EXPECT_NE(readme.find(shown), std::string::npos) << "README.txt does not show " << shown;
    }
    EXPECT_NE(read_file(unpacked + "/LICENSE.txt").find("Copyright (c) 2026 The balanced-trees authors"), std::string::npos);
    const std::vector<std::string> programs = {"avl-count", "avl-insert-remove", "balanced-tree"};
    for (const std::string& program : programs) {
        EXPECT_FALSE(read_file(unpacked + "/" + program + ".exe").empty()) << program;
        const std::string html = read_file(unpacked + "/" + program + ".html");
        ASSERT_FALSE(html.empty()) << program << ": no HTML manual";
        // SEE ALSO links each other manual, which stands beside this one; headings are styled as
        // headings, not as the links mandoc makes of them.
        const std::string see_also = html.substr(html.find("id=\"SEE_ALSO\""));
        for (const std::string& other : programs) {
            if (other != program) {
                const std::string link = "<a class=\"Xr\" href=\"" + other + ".html\"><b>" + other + "</b>(1)</a>";
                EXPECT_NE(see_also.find(link), std::string::npos) << program << ": SEE ALSO does not link " << other;
                EXPECT_FALSE(read_file(unpacked + "/" + other + ".html").empty()) << other << ".html, linked from " << program;
            }
        }
        EXPECT_NE(html.find("a.permalink { color: inherit; text-decoration: none; }"), std::string::npos) << program;
        const std::vector<Transcript> examples =
            transcripts(root + "/programs/" + program + "/" + program + ".1", ".nf", ".fi");
        ASSERT_FALSE(examples.empty()) << program;
        std::string session = "$ " + program;
        for (const std::string& line : examples[0].lines) {
            session += "\n" + unescape_roff(line);
        }
        const std::size_t pre = html.find("<pre>");
        ASSERT_NE(pre, std::string::npos) << program << ": no example in the HTML manual";
        const std::size_t end = html.find("</pre>", pre);
        EXPECT_EQ(unescape_html(html.substr(pre + 5, end - pre - 5)), session) << program;
    }
}

} // namespace
