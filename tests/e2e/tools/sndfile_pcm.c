/* sndfile_pcm FILE [FIRST COUNT]: the file's frames as libsndfile decodes them (WAV,
   RF64, FLAC ...), written to standard output as 32-bit integers, interleaved; the
   frame count on standard error. */
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        fputs("usage: sndfile_pcm FILE [FIRST COUNT]\n", stderr);
        return 2;
    }
    SF_INFO info = {0};
    SNDFILE* f = sf_open(argv[1], SFM_READ, &info);
    if (!f) {
        fprintf(stderr, "%s: %s\n", argv[1], sf_strerror(NULL));
        return 1;
    }
    sf_count_t first = argc == 4 ? atoll(argv[2]) : 0;
    sf_count_t left = argc == 4 ? atoll(argv[3]) : info.frames - first;
    if (first > 0 && sf_seek(f, first, SEEK_SET) != first)
        return 1;
    int buffer[4096 * 8];
    sf_count_t per = 4096 * 8 / info.channels, total = 0;
    while (left > 0) {
        sf_count_t n = sf_readf_int(f, buffer, left < per ? left : per);
        if (n <= 0)
            break;
        fwrite(buffer, sizeof(int), (size_t)(n * info.channels), stdout);
        left -= n;
        total += n;
    }
    fprintf(stderr, "%lld\n", (long long)total);
    sf_close(f);
    return left > 0 ? 1 : 0;
}
