// PNG files through libpng: 8-bit RGBA written, any common form read as RGBA.

#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>

#include "PlatformStandIn/PngFile.h"

namespace StandIn
{
    namespace
    {
        const int MAX_SIDE = 16384;
        // Deflate turns one byte into at most 1032: a file shorter than its image's rows
        // divided by this cannot hold them.
        const uint64_t MAX_DEFLATE_RATIO = 1032;

        struct FileCloser
        {
            std::FILE* f;
            ~FileCloser()
            {
                if (f)
                    std::fclose(f);
            }
        };

        uint64_t FileLength(std::FILE* f)
        {
            struct stat status;
            if (fstat(fileno(f), &status) != 0 || status.st_size < 0)
                return 0;
            return static_cast<uint64_t>(status.st_size);
        }
    }

    bool WritePng(const std::string& path, const RgbaImage& image)
    {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
            return false;
        FileCloser file{std::fopen(path.c_str(), "wb")};
        if (!file.f)
            return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info)
        {
            png_destroy_write_struct(&png, nullptr);
            return false;
        }
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_init_io(png, file.f);
        // Captures are written by the hundred in a test run: the fastest deflate level with
        // the one "up" filter takes well under half the time of the defaults (whose adaptive
        // filter choice costs most) for a file about a fifth larger.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, const_cast<png_bytep>(image.Pixel(0, y)));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return std::fflush(file.f) == 0;
    }

    bool ReadPng(const std::string& path, RgbaImage& image)
    {
        // The image's own buffer is kept for its new pixels: a test that reads frame after
        // frame into one image takes no fresh pages for each (a fault each on first touch).
        std::vector<uint8_t> pixels;
        pixels.swap(image.pixels);
        pixels.clear();
        image = RgbaImage();
        FileCloser file{std::fopen(path.c_str(), "rb")};
        if (!file.f)
            return false;
        png_byte signature[8];
        if (std::fread(signature, 1, 8, file.f) != 8 || png_sig_cmp(signature, 0, 8) != 0)
            return false;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info)
        {
            png_destroy_read_struct(&png, nullptr, nullptr);
            return false;
        }
        // Declared before setjmp: a longjmp from libpng comes back here, past anything
        // declared after it, whose memory would then never be freed.
        std::vector<png_bytep> rows;
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_read_struct(&png, &info, nullptr);
            image = RgbaImage();
            return false;
        }
        png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
        png_init_io(png, file.f);
        png_set_sig_bytes(png, 8);
        png_read_info(png, info);
        png_uint_32 width = png_get_image_width(png, info);
        png_uint_32 height = png_get_image_height(png, info);
        // Each row is stored with a filter byte before its pixels.
        const uint64_t storedBytes = static_cast<uint64_t>(height) * (1 + png_get_rowbytes(png, info));
        if (storedBytes > FileLength(file.f) * MAX_DEFLATE_RATIO)
        {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        int depth = png_get_bit_depth(png, info);
        int colour = png_get_color_type(png, info);
        if (depth == 16)
            png_set_strip_16(png);
        if (colour == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        pixels.resize(static_cast<size_t>(width) * height * 4);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = &pixels[static_cast<size_t>(y) * width * 4];
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        image.width = static_cast<int>(width);
        image.height = static_cast<int>(height);
        image.pixels.swap(pixels);
        return true;
    }
}
