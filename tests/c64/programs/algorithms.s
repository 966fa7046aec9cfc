; Small programs of the kind a music player runs: table walks through every
; addressing mode, multiplication, sorting, a CRC, division, the stack.
        .export runChecks, resultsLength

RESULTS = $2000
resultsLength = $0400
NUMBERS = RESULTS + $100        ; 256 pseudo-random bytes
SORTED  = RESULTS + $200        ; the first 64 of them, sorted

ptr     = $80
ptr2    = $82
acc     = $84
mulA    = $86
mulB    = $87
crc     = $88
seed    = $8A
count   = $8B
div     = $8C
pointers = $90                  ; four pointers for (zp,x)

        .segment "CODE"
runChecks:
        cld
        lda #0                  ; the gaps between results read the same everywhere
        tax
@clear: sta RESULTS,x
        sta RESULTS+$100,x
        sta RESULTS+$200,x
        sta RESULTS+$300,x
        inx
        bne @clear
        jsr multiplyTable
        jsr fillNumbers
        jsr sortNumbers
        jsr crcNumbers
        jsr fibonacci
        jsr pointerWalk
        jsr reverseWithStack
        jsr divideTable
        rts

; 16 products of 8-bit factors, shift and add: RESULTS+$00..$1F.
multiplyTable:
        ldx #0
@next:  lda factors,x
        sta mulA
        txa
        eor #$0F
        tay
        lda factors,y
        sta mulB
        lda #0
        sta acc
        sta acc+1
        ldy #8
@bit:   asl acc
        rol acc+1
        asl mulB
        bcc @skip
        lda acc
        clc
        adc mulA
        sta acc
        bcc @skip
        inc acc+1
@skip:  dey
        bne @bit
        txa
        asl a
        tay
        lda acc
        sta RESULTS,y
        lda acc+1
        sta RESULTS+1,y
        inx
        cpx #16
        bne @next
        rts

; A Galois LFSR fills NUMBERS.
fillNumbers:
        lda #$5A
        sta seed
        ldx #0
@next:  lda seed
        asl a
        bcc @noTap
        eor #$1D
@noTap: sta seed
        sta NUMBERS,x
        inx
        bne @next
        rts

; Bubble sort of 64 bytes copied to SORTED.
sortNumbers:
        ldx #63
@copy:  lda NUMBERS,x
        sta SORTED,x
        dex
        bpl @copy
        lda #63
        sta count
@pass:  ldy #0
@inner: lda SORTED,y
        cmp SORTED+1,y
        bcc @inOrder
        beq @inOrder
        tax
        lda SORTED+1,y
        sta SORTED,y
        txa
        sta SORTED+1,y
@inOrder:
        iny
        cpy count
        bne @inner
        dec count
        bne @pass
        rts

; CRC-16/CCITT of NUMBERS through an indirect pointer: RESULTS+$20..$21.
crcNumbers:
        lda #<NUMBERS
        sta ptr
        lda #>NUMBERS
        sta ptr+1
        lda #$FF
        sta crc
        sta crc+1
        ldy #0
@byte:  lda (ptr),y
        eor crc+1
        sta crc+1
        ldx #8
@bit:   asl crc
        rol crc+1
        bcc @noPoly
        lda crc+1
        eor #$10
        sta crc+1
        lda crc
        eor #$21
        sta crc
@noPoly:
        dex
        bne @bit
        iny
        bne @byte
        lda crc
        sta RESULTS+$20
        lda crc+1
        sta RESULTS+$21
        rts

; 24 Fibonacci numbers, 16 bits, stored through (zp),y: RESULTS+$30..$5F.
fibonacci:
        lda #<(RESULTS+$30)
        sta ptr2
        lda #>(RESULTS+$30)
        sta ptr2+1
        ldy #0
        lda #1
        sta (ptr2),y
        iny
        lda #0
        sta (ptr2),y
        iny
        lda #1
        sta (ptr2),y
        iny
        lda #0
        sta (ptr2),y
        iny
@next:  tya
        sec
        sbc #4
        tax
        lda RESULTS+$30,x
        clc
        adc RESULTS+$32,x
        sta (ptr2),y
        iny
        lda RESULTS+$31,x
        adc RESULTS+$33,x
        sta (ptr2),y
        iny
        cpy #48
        bne @next
        rts

; Reads through four page-zero pointers with (zp,x) and zp,x: RESULTS+$60..$6F.
pointerWalk:
        ldx #0
@setup: txa
        asl a
        asl a
        asl a
        asl a
        asl a
        sta pointers,x
        lda #>NUMBERS
        sta pointers+1,x
        inx
        inx
        cpx #8
        bne @setup
        ldy #0
        ldx #0
@read:  lda (pointers,x)
        sta RESULTS+$60,y
        inc pointers,x
        lda pointers,x
        sta RESULTS+$64,y
        lda NUMBERS+$80,x
        eor factors,y
        sta RESULTS+$68,y
        lda pointers+2
        sta RESULTS+$6C,y
        tya
        and #$03
        asl a
        tax
        iny
        cpy #4
        bne @read
        rts

; Pushes 32 bytes and pulls them back reversed: RESULTS+$80..$9F.
reverseWithStack:
        ldx #0
@push:  lda NUMBERS+$40,x
        pha
        inx
        cpx #32
        bne @push
        ldx #0
@pull:  pla
        sta RESULTS+$80,x
        inx
        cpx #32
        bne @pull
        jsr nested
        sta RESULTS+$A0
        rts
nested: lda #3
        pha
        jsr inner
        pla
        adc #0
        rts
inner:  tsx
        inx
        txs
        dex
        txs
        lda #$40
        rts

; 16-bit by 8-bit division, quotient and remainder: RESULTS+$B0..$EF.
divideTable:
        ldx #0
@next:  lda NUMBERS,x
        sta acc
        lda NUMBERS+1,x
        sta acc+1
        lda factors,x
        ora #$01
        sta div
        lda #0
        ldy #16
@bit:   asl acc
        rol acc+1
        rol a
        bcs @sub
        cmp div
        bcc @noSub
@sub:   sbc div
        inc acc
@noSub: dey
        bne @bit
        pha
        txa
        asl a
        tay
        lda acc
        sta RESULTS+$B0,y
        lda acc+1
        sta RESULTS+$B1,y
        pla
        sta RESULTS+$D0,x
        inx
        cpx #16
        bne @next
        rts

factors:
        .byte 3, 7, 10, 15, 16, 31, 64, 100, 127, 128, 129, 200, 201, 250, 254, 255
