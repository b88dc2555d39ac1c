/* A user's program over pb8810load, written in C against the kit's installed PL.h: the calls
 * pb8810run makes to run one program on board 0 and read its result. It also builds as C++.
 * Usage: UsesPL program.abs */
#include <PL.h>

#include <stdio.h>

int main(int argc, char **argv) {
    uint32_t count = 0, status = 0, result = 0, words[8];
    unsigned long polls = 0;
    PL_BoardDesc *board = NULL;
    PL_Access *access = NULL;
    if (argc != 2)
        return 2;
    if (PL_GetBoardCount(&count) != PL_OK) {
        puts("no driver");
        return 1;
    }
    printf("boards %u\n", (unsigned)count);
    if (PL_GetBoardDesc(0, &board) != PL_OK || PL_ResetBoard(board) != PL_OK ||
        PL_GetAccess(board, 0, &access) != PL_OK) {
        puts("no board");
        return 1;
    }
    printf("load %d\n", PL_LoadProgramFile(access, argv[1]));
    /* Bit 1 of the status word: the program has finished. */
    while (PL_GetStatus(access, &status) == PL_OK && !(status & 2) && ++polls < 10000000)
        ;
    printf("finished %u\n", (unsigned)((status >> 1) & 1));
    printf("mailbox %d", PL_GetMailBox(access, 0, &result));
    printf(" %u\n", (unsigned)result);
    printf("read %d", PL_ReadMemBlock(access, words, 0x10000000u, 8));
    printf(" %d\n", PL_ReadMemBlock(access, words, 0x10FFFFFFu, 2));
    /* The descriptor is refused while its access handle is open. */
    printf("close %d", PL_CloseBoardDesc(board));
    printf(" %d", PL_CloseAccess(access));
    printf(" %d\n", PL_CloseBoardDesc(board));
    return 0;
}
