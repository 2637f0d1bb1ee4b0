/* Cue points through libsndfile, for the interoperability tests.
 *   wav_sndfile_cues get FILE       prints the cue points' sample offsets, one a line
 *   wav_sndfile_cues set FILE N     writes a 16-bit mono file of 1 s at 44100 Hz with
 *                                   N cue points at 10, 20, ... (libsndfile puts its
 *                                   cue chunk in front of the data)
 *   wav_sndfile_cues make FILE KIND    writes a 24-bit stereo file of 1 s at 48000 Hz
 *                                   without cues, KIND rf64 (SF_FORMAT_RF64) or wavex
 *                                   (SF_FORMAT_WAVEX, WAVE_FORMAT_EXTENSIBLE)
 */
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Room for as many points as libsndfile reports (it reports none above 2 500). */
typedef SF_CUES_VAR(2500) ManyCues;

static int Get(const char* path)
{
    SF_INFO info;
    memset(&info, 0, sizeof info);
    SNDFILE* f = sf_open(path, SFM_READ, &info);
    if (!f) {
        fprintf(stderr, "open %s: %s\n", path, sf_strerror(NULL));
        return 1;
    }
    ManyCues* cues = calloc(1, sizeof *cues);
    if (sf_command(f, SFC_GET_CUE, cues, sizeof *cues) == SF_TRUE) {
        for (unsigned i = 0; i < cues->cue_count; ++i)
            printf("%u\n", (unsigned)cues->cue_points[i].sample_offset);
    }
    free(cues);
    sf_close(f);
    return 0;
}

static int Set(const char* path, int n)
{
    if (n < 0 || n > 2500)
        return 2;
    SF_INFO info;
    memset(&info, 0, sizeof info);
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path, SFM_WRITE, &info);
    if (!f) {
        fprintf(stderr, "create %s: %s\n", path, sf_strerror(NULL));
        return 1;
    }
    ManyCues* cues = calloc(1, sizeof *cues);
    cues->cue_count = (uint32_t)n;
    for (int i = 0; i < n; ++i) {
        cues->cue_points[i].indx = i + 1;
        cues->cue_points[i].position = 0;
        cues->cue_points[i].fcc_chunk = 0x61746164; /* "data" */
        cues->cue_points[i].sample_offset = (uint32_t)(10 * (i + 1));
        snprintf(cues->cue_points[i].name, sizeof cues->cue_points[i].name, "Cue %d", i + 1);
    }
    int ok = sf_command(f, SFC_SET_CUE, cues, sizeof *cues) == SF_TRUE;
    free(cues);
    short samples[44100];
    for (int i = 0; i < 44100; ++i)
        samples[i] = (short)((i * 37) % 2000 - 1000);
    sf_write_short(f, samples, 44100);
    sf_close(f);
    return ok ? 0 : 1;
}

static int Make(const char* path, const char* kind)
{
    SF_INFO info;
    memset(&info, 0, sizeof info);
    info.samplerate = 48000;
    info.channels = 2;
    if (strcmp(kind, "rf64") == 0)
        info.format = SF_FORMAT_RF64 | SF_FORMAT_PCM_24;
    else if (strcmp(kind, "wavex") == 0)
        info.format = SF_FORMAT_WAVEX | SF_FORMAT_PCM_24;
    else
        return 2;
    SNDFILE* f = sf_open(path, SFM_WRITE, &info);
    if (!f) {
        fprintf(stderr, "create %s: %s\n", path, sf_strerror(NULL));
        return 1;
    }
    static int samples[2 * 48000];
    for (int i = 0; i < 2 * 48000; ++i)
        samples[i] = ((i * 7919) % 65521 - 32760) * 65536;
    sf_write_int(f, samples, 2 * 48000);
    sf_close(f);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "make") == 0)
        return Make(argv[2], argv[3]);
    if (argc == 3 && strcmp(argv[1], "get") == 0)
        return Get(argv[2]);
    if (argc == 4 && strcmp(argv[1], "set") == 0)
        return Set(argv[2], atoi(argv[3]));
    fprintf(stderr, "usage: wav_sndfile_cues get FILE | set FILE N | make FILE rf64|wavex\n");
    return 2;
}
