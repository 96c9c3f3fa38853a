// Opening the light table on a 100-slot magazine whose slots all hold stored pictures: the
// thumbnail build, beside decoding the same 100 JPEGs with libjpeg alone (the floor). Prints
// both and their ratio. Aims: within 1.5 x of the floor and under 0.5 s.

#include "BenchAim.h"
#include "app/ui/Carvelin.h"
#include "editing/ui/FormLightTable.h"
#include "files/ShowSession.h"

#include "BenchTiming.h"
#include "common/ShowFixture.h"

#include <QApplication>
#include <QBuffer>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

// Builds one 360 x 240 JPEG in memory whose pattern shifts with the seed. Green starts at the seed
// value, so seeds 0 to 99 differ from each other. Blue is a checkerboard of 30-pixel cells that
// swaps with the seed's parity: at x = 30, y = 0, seed 0 gives 200 and seed 1 gives 40.
QByteArray StoredPicture(int seed)
{
    QImage image(360, 240, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        // The pointer is fetched anew for each row because QImage aligns rows to 4 bytes. At this
        // width a row is 1080 bytes and has no padding, but other widths can have some.
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            p[0] = uchar((x + seed * 7) & 255);
            p[1] = uchar((y * 2 + seed) & 255);
            p[2] = uchar(((x / 30 + y / 30 + seed) & 1) ? 200 : 40);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// The floor: libjpeg's full decode of each picture into an RGB buffer.
void DecodeAll(const std::vector<QByteArray>& pictures)
{
    // Kept outside the loop so that the buffer of 360 * 240 * 3 = 259200 bytes is allocated for
    // the first picture and reused for the rest.
    std::vector<unsigned char> pixels;
    for (const QByteArray& bytes : pictures) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        // The error manager has to be in place before the decompressor is created, since creating
        // it can already report errors. The standard handler ends the process on a fatal error, so
        // no return codes are checked below.
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        jpeg_read_header(&info, TRUE);
        // Reading the header sets the default output format, so the choice of RGB must come after
        // it and before decompression starts.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        // The output size is filled in by jpeg_start_decompress and can't be used earlier.
        pixels.resize(size_t(info.output_width) * info.output_height * 3);
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the
        // next row: row 2 starts at byte 2160.
        while (info.output_scanline < info.output_height) {
            unsigned char* row = pixels.data() + size_t(info.output_scanline) * info.output_width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        // Finishing is valid only once all rows have been read, as the loop ensures.
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must run before QApplication is constructed, which picks the platform. A platform set by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = 100;
    std::vector<QByteArray> pictures;
    for (int i = 0; i < count; ++i)
        pictures.push_back(StoredPicture(i));

    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& tables = window.Session->ShowTables;
    TShowBuilder(tables).Build(QStringLiteral("mags: 6"));
    // Slots count from 1: pictures[0] goes to slot 1 and pictures[99] to slot 100.
    for (int i = 0; i < count; ++i)
        tables.SetSlideField(QStringLiteral("Picture"), true, pictures[size_t(i)], TSlidePos(1, i + 1));
    window.Session->State.SetDocumentOpen(true);
    tables.GotoMagazine(1, true, false);

    const double floorMs = BestOfRuns(5, [&] { DecodeAll(pictures); });
    TFormLightTable& form = *window.FormLightTable;
    form.LightTableExecute();   // the first show makes the window's resources
    const double buildMs = BestOfRuns(5, [&] { form.BuildSlideThumbnails(); });
    // The form is closed first so that each run opens it again; the time for closing is part of
    // the result.
    const double showMs = BestOfRuns(3, [&] {
        form.close();
        form.LightTableExecute();
    });

    std::printf("thumbnails built: %zu\n", form.SlotThumbnails.size());
    std::printf("libjpeg alone, 100 pictures (floor): %.1f ms\n", floorMs);
    std::printf("thumbnail build, 100 slots:          %.1f ms (%.2f x the floor)\n", buildMs, buildMs / floorMs);
    std::printf("whole show of the window:            %.1f ms\n", showMs);
    // The limit moves with the machine: a floor of 40 ms allows 60 ms for the build.
    ReportAim(BenchText("light table's thumbnails %.2fx libjpeg alone", buildMs / floorMs), "at most 1.5x",
              buildMs <= 1.5 * floorMs);
    ReportAim(BenchText("light table's opening %.1f ms", showMs), "under 500 ms", showMs < 500.0);
    form.close();
    return 0;
}
