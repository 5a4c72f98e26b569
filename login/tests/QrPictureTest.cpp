// The QR picture's download against an HTTP peer: its 2 MiB bound is counted as the body
// arrives, so an endless or over-long reply ends at the bound and the picture on disk stays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LogCapture.h"
#include "LoginDialog.h"
#include "TestFolder.h"
#include "peerkit/HttpPeer.h"

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(QrPictureTest, APictureOverItsBoundReplacesNothing)
{
    peerkit::HttpPeer peer;
    const std::string picture(1500, 'p');
    peer.get("/qr.png", [&](const peerkit::HttpRequestView&) {
        peerkit::HttpReply reply = peerkit::HttpReply::json(picture);
        reply.contentType = "image/png";
        return reply;
    });
    ASSERT_TRUE(peer.start().success);
    TestFolder folder;
    const std::string path = folder.file("qr/qr.png");
    ASSERT_TRUE(login::downloadImage(peer.baseUrl() + "/qr.png", path));
    ASSERT_EQ(fileText(path), picture);

    peerkit::HttpFaults endless;
    endless.endlessBody = true;
    peerkit::HttpFaults lying;
    lying.claimedLength = (2u << 20) + 1;
    peerkit::HttpFaults huge;
    huge.claimedLength = size_t(1) << 40;
    LogCapture logs;
    size_t refusals = 0;
    for (const peerkit::HttpFaults& faults : {endless, lying, huge}) {
        peer.setFaults(faults);
        EXPECT_FALSE(login::downloadImage(peer.baseUrl() + "/qr.png", path));
        EXPECT_EQ(fileText(path), picture);
        // Ended at the bound, once: not by the exchange's time-out after all had arrived.
        EXPECT_EQ(logs.count("longer than its limit of 2097152 bytes"), ++refusals) << logs.text();
    }
}
