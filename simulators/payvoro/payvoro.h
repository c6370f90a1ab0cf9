/* Payvoro, the maker's payment library, as Tolvan calls it: five entry points and the path its
 * reports take back to the caller. The library itself is not part of Tolvan; on Linux it is
 * libPayvoro.so in the program's folder.
 *
 * Reports: startpayvoro gets a reporter and a message number. From then on the library calls
 * reporter->report(reporter, message, group, value) for every event (a coin accepted, a device
 * found, the escrow lever...). It may call it from any thread, at any time until stoppayvoro
 * returns; the caller only queues the report there and returns at once. */
#ifndef TOLVAN_PAYVORO_H
#define TOLVAN_PAYVORO_H

#ifdef __cplusplus
extern "C" {
#endif

/* The caller's end of the report path. The library uses report and nothing else of it. */
struct payvoro_reporter {
    void (*report)(struct payvoro_reporter* self, int message, int group, int value);
};

/* 0 opened; 1000 the USB HID access library was not found; 1001 no communication with the
 * adapter; other values are errors. */
int openpayvoro(void);
/* 0 no device found; 1..999 started (bit 0 changer, bit 1 bill validator initialised); 2000 not
 * opened before; 2001 and 2002 no communication with the adapter; other values are errors. */
int startpayvoro(struct payvoro_reporter* reporter, int message, int p1, int p2, int p3);
/* 0 stopped; no report is made after it returns. */
int stoppayvoro(void);
/* 0 closed; 1 invalid handle. */
int closepayvoro(void);
/* (1, 0, cents, 0) pays out and returns the cents paid; (2, 0..3, n, 0) reads money type n's
 * value (cents, -1 a token, 0 no such type), kind, store and enabling; (0, 4 or 5, n, 0) enables
 * or disables money type n; (0, 0, 0, 0) ends the set-up. */
int setpayvoro(int a, int b, int c, int d);

#ifdef __cplusplus
}
#endif

#endif
