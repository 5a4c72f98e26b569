// The README's first command as a new user runs it: scripts/run --screenshot on a clean user
// folder, with no display of the caller's (the script starts an Xvfb of its own), the peers on
// free ports of the run's own install folder. It logs in, answers what a first start shows and
// saves the main window with the page's first quotes; the picture is checked as a user would
// look at it.
#include "ClientSession.h"

#include <cairo.h>

#include <fstream>
#include <set>

namespace endtoend {
namespace {

// The PNG's pixels (0xRRGGBB), empty when it does not load.
User::Picture loadPicture(const fs::path& png)
{
    User::Picture picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        picture.width = cairo_image_surface_get_width(surface);
        picture.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] =
                    reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] & 0xFFFFFF;
    }
    cairo_surface_destroy(surface);
    return picture;
}

struct ScriptRun {
    int status = -1;
    double seconds = 0;
    std::string out, err;
};

// scripts/run with these options on the install folder, DISPLAY empty; at most `limit` seconds.
ScriptRun runScript(const fs::path& folder, const fs::path& home, const std::vector<std::string>& options,
                    double limit)
{
    std::vector<std::string> arguments = {"/bin/bash", testpaths::sourceFolder("/scripts/run"), "--install",
                                          home.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const auto started = Clock::now();
    const pid_t script = start(arguments, {{"DISPLAY", ""}}, folder / "run.out", folder / "run.err");
    ScriptRun run;
    if (script <= 0)
        return run;
    int status = 0;
    if (!waitUntil(limit, [&] { return waitpid(script, &status, WNOHANG) == script; })) {
        kill(script, SIGTERM); // the script ends its client, peers and X server
        waitpid(script, &status, 0);
        status = -1;
    }
    run.status = status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    run.out = readFile(folder / "run.out");
    run.err = readFile(folder / "run.err");
    return run;
}

// The first command of the README, with and without the market clock, twice on one install
// folder (the second start is no first start: the account is remembered, the guide has played).
TEST(RunScriptEndToEndTest, ScreenshotCompletesWithTheFirstQuotes)
{
    TestFolder folder;
    const fs::path home = folder.path() / "install";
    std::vector<int> chosen;
    const PortMap ports = movedPorts(chosen);
    ASSERT_FALSE(ports.empty());
    makeInstallFolder(home, ports);
    const fs::path shots = testpaths::buildFolder("/endtoend/runscript");
    fs::create_directories(shots);

    const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
        {"first-start", {}}, {"market-open", {"--market-open"}}};
    for (const auto& [name, options] : runs) {
        SCOPED_TRACE(name);
        const fs::path shot = shots / (name + ".png");
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"--screenshot", shot.string()});
        // The script answers within 30 s of the peers answering; the rest is room for a busy
        // machine, and a stall ends here rather than at the test's time-out.
        const ScriptRun run = runScript(folder.path(), home, arguments, 55);
        ASSERT_EQ(run.status, 0) << run.out << run.err << readFile(home / "bin" / "log" / "quorvin-peers.out");
        EXPECT_NE(run.out.find("screenshot saved to " + shot.string()), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("run: peers stopped"), std::string::npos) << run.out;
        // The picture waits for the quote table's first rows: the client finds its plug-in.
        EXPECT_EQ(run.err.find("does not wait for quotes"), std::string::npos) << run.err;
        std::printf("%s: scripts/run took %.1f s\n", name.c_str(), run.seconds);

        // The main window maximised on the script's 1920 x 1080 screen (its frame's edges reach
        // a few pixels past it).
        const User::Picture picture = loadPicture(shot);
        ASSERT_GE(picture.width, 1920);
        ASSERT_GE(picture.height, 1080);
        EXPECT_LE(picture.width, 1920 + 16);
        EXPECT_LE(picture.height, 1080 + 16);
        std::set<uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
        EXPECT_GT(colours.size(), 50u) << "the picture is nearly one colour";
        // The quote table (the page's left part under the tool bars) shows quotes: rising and
        // falling prices in red and green, not an empty grid.
        const int left = 40, top = 100, right = 1400, bottom = 900;
        const int reds = countPixels(picture, left, top, right, bottom, red);
        const int greens = countPixels(picture, left, top, right, bottom, [](int r, int g, int b) {
            return g > 150 && r < 120 && b < 120;
        });
        EXPECT_GT(reds, 500) << "no rising figures in the quote table";
        EXPECT_GT(greens, 500) << "no falling figures in the quote table";
        // A failed run's picture and logs are kept (the next run of the case writes them anew).
        const char* kept = std::getenv("QUORVIN_LOG_DIR");
        if (::testing::Test::HasFailure() && kept && *kept) {
            const fs::path into = fs::path(kept) / ("RunScriptEndToEndTest." + name);
            std::error_code error;
            fs::create_directories(into, error);
            fs::copy_file(shot, into / shot.filename(), fs::copy_options::overwrite_existing, error);
            fs::copy(home / "bin" / "log", into / "log", fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                     error);
            std::ofstream(into / "run.out", std::ios::binary) << run.out;
            std::ofstream(into / "run.err", std::ios::binary) << run.err; // the client's own lines
            std::fprintf(stderr, "the run's picture and logs are kept in %s\n", into.c_str());
        }
    }
}

} // namespace
} // namespace endtoend
