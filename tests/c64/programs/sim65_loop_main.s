; The sim65 side of the timing: the same loop, nothing written.
        .import runLoop
        .export _main

_main:  jsr runLoop
        lda #0
        tax
        rts
