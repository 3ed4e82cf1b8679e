// A program with a fault planted on purpose, for the check that the sanitizer build still
// reports what it exists for (tst_sanitizers.cpp):
//   sanitizer_probe leak          loses a block
//   sanitizer_probe overflow      writes one byte past a block
//   sanitizer_probe jpeg K [leak] holds K blocks of 8 bytes, saves a JPEG (Qt's plugin loads
//                                 libjpeg, whose thread-local block is made on first use) and
//                                 prints where libjpeg's block of this thread lies; with "leak"
//                                 it loses a block as well.

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <link.h>

namespace {

void *volatile held = nullptr;

__attribute__((noinline)) void loseABlock()
{
    held = std::malloc(48);
    held = nullptr;
}

__attribute__((noinline)) void writePastABlock()
{
    // A size the compiler cannot see, so that the address sanitizer is the one to tell.
    volatile size_t size = 8;
    auto *block = static_cast<volatile char *>(std::malloc(size));
    volatile int past = 8;
    block[past] = 1;
    std::free(const_cast<char *>(block));
}

int findJpegBlock(dl_phdr_info *info, size_t, void *found)
{
    if (info->dlpi_tls_data && info->dlpi_name && std::strstr(info->dlpi_name, "libjpeg"))
        *static_cast<void **>(found) = info->dlpi_tls_data;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const char *mode = argv[1];
    if (std::strcmp(mode, "leak") == 0) {
        loseABlock();
        return 0;
    }
    if (std::strcmp(mode, "overflow") == 0) {
        writePastABlock();
        return 0;
    }
    if (std::strcmp(mode, "jpeg") != 0 || argc < 3)
        return 2;
    // Held in a static array: a vector's own buffer would be one more block of their size.
    static void *blocks[1024];
    const unsigned long count = std::strtoul(argv[2], nullptr, 10);
    if (count > std::size(blocks))
        return 2;
    QCoreApplication app(argc, argv);
    for (unsigned long i = 0; i < count; ++i)
        blocks[i] = std::malloc(8);
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(0xff0000);
    if (!dir.isValid() || !image.save(dir.filePath(QStringLiteral("a.jpg")), "JPG"))
        return 3;
    void *jpegBlock = nullptr;
    dl_iterate_phdr(findJpegBlock, &jpegBlock);
    if (!jpegBlock)
        return 4;
    std::printf("%p\n", jpegBlock);
    std::fflush(stdout);   // a leak report aborts
    for (unsigned long i = 0; i < count; ++i)
        std::free(blocks[i]);
    if (argc > 3 && std::strcmp(argv[3], "leak") == 0)
        loseABlock();
    return 0;
}
