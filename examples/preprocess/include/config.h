/* Settings of the example: a block size and a debug switch. */
#ifndef CONFIG_H
#define CONFIG_H
#define BLOCK 16
#define DEBUG 0
#endif
